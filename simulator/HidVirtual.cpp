/*
 * Creates a USB-looking HID device through the kernel's /dev/uhid and carries the simulator's text
 * out as 64-byte input reports. Cria opens the node without blocking, sends a create event
 * carrying the report descriptor, and watches the file with a socket notifier. Le then drains
 * kernel events, follows whether a program has the device open, and refuses report requests. Envia
 * writes text only while a program has it open. LigaAoHid points the simulator's output at this
 * device and forwards its connection changes.
 */
#include "HidVirtual.h"

#include "SimuladorPty.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/uhid.h>
#include <unistd.h>

namespace {

constexpr quint16 BusUsb = 0x03;

// Vendor-defined page, one application collection: 64 input bytes and 64 output bytes, no report IDs.
constexpr unsigned char Descritor[] = {
    0x06, 0x00, 0xFF, // usage page (vendor 0xFF00)
    0x09, 0x01,       // usage 1
    0xA1, 0x01,       // collection (application)
    0x15, 0x00,       //   logical minimum 0
    0x26, 0xFF, 0x00, //   logical maximum 255
    0x75, 0x08,       //   report size 8
    0x95, 0x40,       //   report count 64
    0x09, 0x01,       //   usage 1
    0x81, 0x02,       //   input (data, variable, absolute)
    0x95, 0x40,       //   report count 64
    0x09, 0x01,       //   usage 1
    0x91, 0x02,       //   output (data, variable, absolute)
    0xC0,             // end collection
};

void CopiaTexto(__u8* destino, size_t tamanho, const QByteArray& texto)
{
    // At most tamanho - 1 bytes are copied into the zero-filled event, so the last byte stays zero
    // and the kernel gets a terminated string even when the text is longer than the field.
    std::memcpy(destino, texto.constData(), std::min(tamanho - 1, size_t(texto.size())));
}

} // namespace

THidVirtual::THidVirtual(QObject* parent)
    : QObject(parent)
{
}

THidVirtual::~THidVirtual()
{
    Destroi();
}

bool THidVirtual::Cria(quint16 vendor, quint16 produto, const QString& nome)
{
    if (Criado())
        return true;
    // O_NONBLOCK lets Le read until the queue is empty without stalling the event loop.
    const int arquivo = ::open("/dev/uhid", O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (arquivo < 0) {
        FErro = QStringLiteral("cannot open /dev/uhid: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    FArquivo = arquivo;
    uhid_event evento{};
    evento.type = UHID_CREATE2;
    CopiaTexto(evento.u.create2.name, sizeof evento.u.create2.name, nome.toUtf8());
    CopiaTexto(evento.u.create2.phys, sizeof evento.u.create2.phys, QByteArrayLiteral("vx520-sim"));
    evento.u.create2.rd_size = sizeof Descritor;
    evento.u.create2.bus = BusUsb;
    evento.u.create2.vendor = vendor;
    evento.u.create2.product = produto;
    evento.u.create2.version = 0x0100;
    std::memcpy(evento.u.create2.rd_data, Descritor, sizeof Descritor);
    // Any failure closes the file and sets FArquivo back to -1, so Criado() stays false and a
    // later Cria can try again.
    if (!EscreveEvento(&evento, sizeof evento)) {
        FErro = QStringLiteral("cannot create the HID device: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(FArquivo);
        FArquivo = -1;
        return false;
    }
    FNotificador = new QSocketNotifier(FArquivo, QSocketNotifier::Read, this);
    connect(FNotificador, &QSocketNotifier::activated, this, &THidVirtual::Le);
    return true;
}

void THidVirtual::Destroi()
{
    if (!Criado())
        return;
    // The notifier is deleted before the descriptor is closed, so it never watches a closed or
    // reused descriptor.
    delete FNotificador;
    FNotificador = nullptr;
    uhid_event evento{};
    evento.type = UHID_DESTROY;
    EscreveEvento(&evento, sizeof evento);
    ::close(FArquivo); // closing destroys it too, should the event not have gone
    FArquivo = -1;
    // A program that still had the device open is told it is gone, just as if the kernel had
    // reported a close.
    if (FAberto) {
        FAberto = false;
        emit ConexaoMudou(false);
    }
}

bool THidVirtual::EscreveEvento(const void* evento, size_t tamanho)
{
    for (;;) {
        const ssize_t n = ::write(FArquivo, evento, tamanho);
        if (n == ssize_t(tamanho))
            return true;
        // Only an interrupted call is retried; a short write or any other error returns false with
        // errno left for the caller's message.
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
}

bool THidVirtual::Envia(const QByteArray& texto)
{
    if (!Criado() || !FAberto)
        return false;
    // Example: 130 bytes of text give three reports, with 63, 63 and 4 text bytes, each padded to
    // 64. Empty text sends nothing and returns true.
    for (const QByteArray& relatorio : RelatoriosHid(texto)) {
        uhid_event evento{};
        evento.type = UHID_INPUT2;
        std::memcpy(evento.u.input2.data, relatorio.constData(), size_t(relatorio.size()));
        evento.u.input2.size = __u16(relatorio.size());
        if (!EscreveEvento(&evento, sizeof evento))
            return false;
    }
    return true;
}

QList<QByteArray> RelatoriosHid(const QByteArray& texto)
{
    // Each report keeps at least one zero byte: the reader stops at the first one.
    QList<QByteArray> relatorios;
    // The step is 63, not 64, so the padding always leaves at least one zero byte in each report.
    for (qsizetype i = 0; i < texto.size(); i += THidVirtual::TamanhoRelatorio - 1) {
        QByteArray relatorio = texto.mid(i, THidVirtual::TamanhoRelatorio - 1);
        relatorio.append(QByteArray(THidVirtual::TamanhoRelatorio - relatorio.size(), '\0'));
        relatorios.append(relatorio);
    }
    return relatorios;
}

void THidVirtual::Le()
{
    for (;;) {
        uhid_event evento{};
        // The loop ends when read returns 0 or fails, which on this non-blocking file means the
        // queue is empty.
        const ssize_t n = ::read(FArquivo, &evento, sizeof evento);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        switch (evento.type) {
        case UHID_OPEN:
        case UHID_CLOSE: {
            const bool aberto = evento.type == UHID_OPEN;
            // A repeated open or close emits nothing, so listeners only see real changes.
            if (aberto != FAberto) {
                FAberto = aberto;
                emit ConexaoMudou(aberto);
            }
            break;
        }
        case UHID_GET_REPORT: {
            // The interface has no feature reports: the kernel must not wait for an answer.
            uhid_event resposta{};
            resposta.type = UHID_GET_REPORT_REPLY;
            // The reply must carry the request's id so the kernel can match it; the EIO error
            // answers it at once.
            resposta.u.get_report_reply.id = evento.u.get_report.id;
            resposta.u.get_report_reply.err = EIO;
            EscreveEvento(&resposta, sizeof resposta);
            break;
        }
        case UHID_SET_REPORT: {
            uhid_event resposta{};
            resposta.type = UHID_SET_REPORT_REPLY;
            resposta.u.set_report_reply.id = evento.u.set_report.id;
            resposta.u.set_report_reply.err = EIO;
            EscreveEvento(&resposta, sizeof resposta);
            break;
        }
        default: // start, stop, output: the program never writes to the interface over HID
            break;
        }
    }
}

void LigaAoHid(TSimuladorPty& simulador, THidVirtual& hid)
{
    // Both lambdas capture the device by reference, so it must outlive the simulator's use of
    // them.
    simulador.DefineSaida([&hid](const QByteArray& dados) { return hid.Envia(dados); },
                          [&hid] { return hid.ProgramaConectado(); });
    QObject::connect(&hid, &THidVirtual::ConexaoMudou, &simulador, &TSimuladorPty::ConexaoMudou);
}
