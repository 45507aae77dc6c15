#include "Main.h"

#include "AdvTrackBar.h"
#include "Dialogos.h"
#include "Escalas.h"
#include "GeometriaJanela.h"
#include "HidApi.h"
#include "Janelas.h"
#include "Localidade.h"
#include "MedidorJanela.h"
#include "PastasEspeciais.h"
#include "PortaCom.h"
#include "USBID.h"
#include "NumIO.h"
#include "Painel.h"
#include "Vectormeter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QToolButton>

namespace {

constexpr int LarguraDeProjeto = 1003;
constexpr int AlturaDeProjeto = 601;

// An error that ends an operator's action: the box the platform shows for it.
void MostraErro(QWidget* dono, const std::exception& erro)
{
    const auto* porta = dynamic_cast<const EComPort*>(&erro);
    Dialogos().MessageBox(dono, QGuiApplication::applicationDisplayName(),
                          porta ? porta->Mensagem() : QString::fromUtf8(erro.what()), TIconeMensagem::Erro,
                          TBotaoMensagem::Ok);
}

// The speed and the average count change with every reading. Their toolbar panel keeps its size
// (the labels already have room for the widest figure), so a new figure is laid out inside the panel
// and no further: the toolbar and the window are not laid out again for each reading. A text that
// does not fit makes the panel grow once.
void TextoNoPainelFixo(QLabel* rotulo, const QString& texto)
{
    if (rotulo->text() == texto)
        return;
    QWidget* painel = rotulo->parentWidget();
    const bool fixo = painel->minimumSize() == painel->maximumSize();
    rotulo->setText(texto);
    if (!painel->isVisible() || (fixo && rotulo->sizeHint().width() <= rotulo->width()))
        return;
    painel->setMinimumSize(0, 0);
    painel->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    painel->setFixedSize(painel->sizeHint());
}

template <typename F>
void Protegido(QWidget* dono, F&& acao)
{
    try {
        acao();
    } catch (const std::exception& erro) {
        MostraErro(dono, erro);
    }
}

} // namespace

TfrmMain::TfrmMain(TJanelas& janelas, QWidget* parent)
    : TfrmMain(janelas, CriaHidDeviceController(), parent)
{
}

TfrmMain::TfrmMain(TJanelas& janelas, std::unique_ptr<THidDeviceController> hid, QWidget* parent)
    : QMainWindow(parent)
    , FJanelas(janelas)
    , FLeitor(FEstadoLink)
    , FLeitorHid(FEstadoLink, TRegrasLeitor::Hid())
    , FHidDeviceController(std::move(hid))
    , FComandosSaida(FEstadoLink)
{
    setObjectName(QStringLiteral("frmMain"));
    FJanelas.Principal = this;
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    if (FJanelas.Principal == this)
        FJanelas.Principal = nullptr;
}

void TfrmMain::FormCreate()
{
    LigaUsb();
    FEstadoLink.BufferComando.clear();
    FEstadoLink.BufferRegistro.clear();
    FEstadoLink.Respondeu = false;
    FEstadoLink.PortaEncontrada = false;

    CriaToolbar();
    CriaBarraDeStatus();
    CriaMedidores();
    for (int i = 0; i < 2; ++i)
        FMedidor[i] = std::make_unique<TMedidorJanela>(*FVectormeter[i]);
    FOperacao = std::make_unique<TOperacao>(FEstado, *FMedidor[0], *FMedidor[1]);
    LigaPortas();

    setWindowTitle(QStringLiteral("Merovant - VX520 - Balanceamento em Um ou Dois Planos"));
    FEstado.VetorRI1.Amp = 0;
    FEstado.VetorRi2.Amp = 0;

    TTelaPrincipal& tela = FOperacao->Tela;
    tela.LabelRotacaoMain = LabelRotacaoMain->text();
    tela.lblEstab = lblEstab->text();
    tela.lblMedia = lblMedia->text();
    tela.Indicador = {AdvTrackBar->Position(), AdvTrackBar->Min(), AdvTrackBar->Max(), AdvTrackBar->PointerShape()};

    LeConfiguracoes();
    FOperacao->Inicia();
    connect(cmbxMedia, &QComboBox::currentIndexChanged, this, &TfrmMain::cmbxMediaChange);

    TimerTempoporta.setInterval(1000);
    connect(&TimerTempoporta, &QTimer::timeout, this, &TfrmMain::TimerTempoportaTimer);
    TimerTempoporta.start();

    // The interfaces present at start-up are looked for once every window exists and is wired:
    // finding one hides the options window's serial controls and closes the port it opened.
    QTimer::singleShot(0, this, [this] {
        if (BuscaInterfacesAoIniciar)
            BuscaInterfaces();
    });
}

void TfrmMain::LigaPortas()
{
    FEscritaComPort = std::make_unique<TPortaComEscrita>(FComPort);
    FEscritaComPortSaida = std::make_unique<TPortaComEscrita>(FComPortSaida);
    FOperacao->ComPort = FEscritaComPort.get();
    FOperacao->ComPortSaida = FEscritaComPortSaida.get();
    FOperacao->Dono = this;
    FOperacao->AoEscreverCampo = [this](const QString& campo, const QString& texto) {
        if (EscreverCampoCalibracao)
            EscreverCampoCalibracao(campo, texto);
    };
    FOperacao->AoLiberarLer = [this] {
        if (LiberarLer)
            LiberarLer();
    };
    FOperacao->AoBuscarPorta = [this] {
        if (!BuscarPorta)
            return;
        FEstadoLink.BuscaAutomatica = true;
        BuscarPorta();
        FEstadoLink.BuscaAutomatica = false;
    };
    FOperacao->AoGravarDados = [this] {
        if (AoGravarDados)
            AoGravarDados();
    };
    FOperacao->AoRegistrarTrabalho = [this](const QString& arquivo) {
        if (AoRegistrarTrabalho)
            AoRegistrarTrabalho(arquivo);
    };

    // Both transports hand their records to the same intake and log.
    for (TLeitorRegistros* leitor : {&FLeitor, &FLeitorHid}) {
        leitor->AoRegistro = [this](const TRegistro& registro) { ProcessaRegistro(registro); };
        leitor->AoLog = [this](const TLinhaLog& linha) {
            if (AoLog)
                AoLog(linha);
        };
        leitor->AoResponder = [this] {
            if (AoResponder)
                AoResponder();
        };
    }
    FComandosSaida.AoBalance = [this] { ToolButtonRefazMediaClick(); };
    FComandosSaida.AoResultado = [this] { FOperacao->EnviaResultado(Entradas()); };

    connect(&FComPort, &TAfComPort::DataRecived, this, &TfrmMain::ComPortDataRecived);
    connect(&FComPortSaida, &TAfComPort::DataRecived, this, &TfrmMain::ComPortSaidaDataRecived);
    connect(&FComPort, &TAfComPort::PortaPerdida, this, &TfrmMain::ComPortPerdida);
    // A record cut off by the port closing is never finished by the bytes of the next opening.
    connect(&FComPort, &TAfComPort::Aberta, this, [this] { DescartaRegistroParcial(); });
}

void TfrmMain::DescartaRegistroParcial()
{
    // The buffer is shared by serial and HID: when the transport changes (a port opened or lost,
    // a HID device claimed or unplugged) half a record of the old one would be spliced onto the
    // next one's bytes, and a stale plane value averaged with a fresh phase.
    FEstadoLink.BufferRegistro.clear();
}

void TfrmMain::LeConfiguracoes()
{
    const TArquivoIni ini = AbreConfiguracoes();
    // Kept so the keys of windows that contribute nothing at shut-down are written back unchanged.
    FConfigLida.Opcoes = LeConfigOpcoes(ini);
    try {
        FConfigLida.Relatorio = LeConfigRelatorio(ini);
    } catch (const EPastaDocumentos&) {
        // The report window tells the operator; here the folders simply stay as stored.
        FConfigLida.Relatorio.DirRel = ini.ReadString(QStringLiteral("Opcoes"), QStringLiteral("DirRel"), QString());
        FConfigLida.Relatorio.DirDados = ini.ReadString(QStringLiteral("Opcoes"), QStringLiteral("DirDados"), QString());
    }
    FConfigLida.Calibracao = LeConfigCalibracao(ini);

    resize(LarguraDeProjeto, AlturaDeProjeto);
    TMedidasDeCentragem medidas;
    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        medidas.LarguraTela = tela->geometry().width();
        medidas.AlturaTela = tela->geometry().height();
    }
    medidas.LarguraJanela = frameGeometry().width();
    medidas.AlturaJanela = frameGeometry().height();
    const TConfigPrincipal c = LeConfigPrincipal(ini, medidas);
    FConfigLida.Principal = c;

    FEstadoLink.VersaoHardware = c.VersaoHardware;
    cmbxMedia->setCurrentIndex(PosicaoDeMedias(c.Medias));
    cmbxMediaChange();
    // A file from a larger screen, or one with absurd values, must not put the window or its close
    // button out of reach; the file keeps its values until the operator moves the window.
    FGeometriaGuardada = {c.Left, c.Top, c.Width, c.Height};
    const QScreen* tela = QGuiApplication::screenAt(QPoint(c.Left, c.Top));
    if (!tela)
        tela = QGuiApplication::primaryScreen();
    const QRect geometria = GeometriaNaTela(FGeometriaGuardada, tela ? tela->availableGeometry() : QRect());
    move(geometria.topLeft());
    resize(geometria.size());
    FGeometriaAplicada = QRect(pos(), size());
    GuardaGeometriaNormal();
    if (c.WS == 2)
        setWindowState(Qt::WindowMaximized);
    else if (c.WS == 1)
        setWindowState(Qt::WindowMinimized);
}

IMedidor& TfrmMain::Medidor(int plano)
{
    return *FMedidor[plano == 2 ? 1 : 0];
}

QString TfrmMain::GetSpecialFolderPath() const
{
    return ::GetSpecialFolderPath();
}

void TfrmMain::RegistraEntradas(std::function<void(TEntradasOperacao&)> preenche)
{
    FPreenchedores.push_back(std::move(preenche));
}

void TfrmMain::RegistraConfiguracoes(std::function<void(TConfiguracoes&)> contribui)
{
    FContribuintes.push_back(std::move(contribui));
}

TEntradasOperacao TfrmMain::Entradas() const
{
    TEntradasOperacao entradas;
    entradas.Calibrando = tlbtnCalibrar->isChecked();
    for (const auto& preenche : FPreenchedores)
        preenche(entradas);
    return entradas;
}

TConfigPrincipal TfrmMain::ConfigPrincipal() const
{
    TConfigPrincipal c;
    c.VersaoHardware = FEstadoLink.VersaoHardware;
    c.Medias = cmbxMedia->currentIndex();
    const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    const QPoint posicao = normal ? pos() : FPosicaoNormal;
    const QSize tamanho = normal ? size() : FTamanhoNormal;
    c.Left = posicao.x();
    c.Top = posicao.y();
    c.Width = tamanho.width();
    c.Height = tamanho.height();
    if (QRect(posicao, tamanho) == FGeometriaAplicada) {
        // Where the file put it, brought onto this screen: the file keeps what it held.
        c.Left = FGeometriaGuardada.Left;
        c.Top = FGeometriaGuardada.Top;
        c.Width = FGeometriaGuardada.Width;
        c.Height = FGeometriaGuardada.Height;
    }
    c.WS = isMinimized() ? 1 : (isMaximized() ? 2 : 0);
    return c;
}

TConfiguracoes TfrmMain::Configuracoes() const
{
    TConfiguracoes c = FConfigLida;
    c.Principal = ConfigPrincipal();
    for (const auto& contribui : FContribuintes)
        contribui(c);
    return c;
}

// The size to store is the one the window has when neither maximised nor minimised, so a
// maximised window comes back maximised over its own normal place, not over the whole screen.
void TfrmMain::GuardaGeometriaNormal()
{
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    FPosicaoNormal = pos();
    FTamanhoNormal = size();
}

void TfrmMain::moveEvent(QMoveEvent* evento)
{
    QMainWindow::moveEvent(evento);
    GuardaGeometriaNormal();
}

void TfrmMain::resizeEvent(QResizeEvent* evento)
{
    QMainWindow::resizeEvent(evento);
    GuardaGeometriaNormal();
}

void TfrmMain::ProcessaRegistro(const TRegistro& registro)
{
    try {
        FOperacao->ProcessaLeitura(registro, Entradas());
    } catch (...) {
        // The parser drops the record; what changed before the error is still shown.
        AtualizaTela();
        throw;
    }
    AtualizaTela();
}

void TfrmMain::AtualizaTela()
{
    const TTelaPrincipal& tela = FOperacao->Tela;
    TextoNoPainelFixo(LabelRotacaoMain, tela.LabelRotacaoMain);
    lblEstab->setText(tela.lblEstab);
    StatusPaneMess->setText(tela.StatusPaneMess);
    RzStatusCalibra->setText(tela.RzStatusCalibra);
    TextoNoPainelFixo(lblMedia, tela.lblMedia);
    AdvTrackBar->SetMin(tela.Indicador.Minimo);
    AdvTrackBar->SetMax(tela.Indicador.Maximo);
    AdvTrackBar->SetPosition(tela.Indicador.Posicao);
    AdvTrackBar->SetPointerShape(tela.Indicador.Ponteiro);
    emit TelaAtualizada();
}

void TfrmMain::MostraResultado(int plano)
{
    FOperacao->MostraResultado(plano, Entradas());
}

void TfrmMain::CompareNorma(int plano)
{
    FOperacao->CompareNorma(plano, Entradas());
}

void TfrmMain::RefazVeredito()
{
    const TEntradasOperacao entradas = Entradas();
    if (entradas.Modo != TModoPlanos::Mancal2)
        FOperacao->CompareNorma(1, entradas);
    if (entradas.Modo != TModoPlanos::Mancal1)
        FOperacao->CompareNorma(2, entradas);
}

TDadosSaida TfrmMain::DadosSaida() const
{
    TDadosSaida dados;
    dados.Rotacao = FEstado.Rotacao;
    dados.Valores = FEstado.Valores;
    dados.MiliGramas = Entradas().Miligramas;
    return dados;
}

void TfrmMain::tlbtnValorInicialClick()
{
    FOperacao->tlbtnValorInicialClick(Entradas());
}

void TfrmMain::tlbtnValorFinalClick()
{
    FOperacao->tlbtnValorFinalClick(Entradas());
}

void TfrmMain::ToolButtonRefazMediaClick()
{
    FOperacao->ToolButtonRefazMediaClick();
    AtualizaTela();
}

void TfrmMain::cmbxMediaChange()
{
    if (cmbxMedia->currentIndex() < 0)
        cmbxMedia->setCurrentIndex(0);
    FOperacao->cmbxMediaChange(cmbxMedia->currentText().toInt());
}

void TfrmMain::TimerTempoportaTimer()
{
    Protegido(this, [this] { FOperacao->TimerTempoportaTimer(Entradas(), FEstadoLink.PortaEncontrada,
                                                                     FEstadoLink.BuscaEmAndamento); });
    AtualizaTela();
}

void TfrmMain::ComPortDataRecived()
{
    FLeitor.Processa(FComPort.ReadString());
}

void TfrmMain::ComPortPerdida(TAfComPort*, const QString& mensagem)
{
    DescartaRegistroParcial();
    pnSerialPort->setText(mensagem);
    // Not found any more: the silence supervision's re-arm searches again and finds the
    // interface wherever it comes back, with no action of the operator.
    FEstadoLink.PortaEncontrada = false;
    FEstadoLink.Respondeu = false;
    FOperacao->LimpaVeredito(Entradas());
}

void TfrmMain::ComPortSaidaDataRecived()
{
    FComandosSaida.Recebe(FComPortSaida.ReadString());
}

void TfrmMain::VectorKeyPress(int tecla)
{
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter)
        return;
    const TVectormeter* m1 = Vectormeter(1);
    const TVectormeter* m2 = Vectormeter(2);
    Protegido(this, [&] {
        FOperacao->RefinaManual(static_cast<float>(m1->EditAmplitude()->GetValue()),
                                static_cast<float>(m1->EditFase()->GetValue()),
                                static_cast<float>(m2->EditAmplitude()->GetValue()),
                                static_cast<float>(m2->EditFase()->GetValue()), Entradas());
    });
}

void TfrmMain::ArcClick(int plano)
{
    FOperacao->ArcClick(plano, Entradas());
}

void TfrmMain::InvertAngleClick(int plano)
{
    FOperacao->InvertAngleClick(plano, Entradas());
}

void TfrmMain::MassDividerClick(int plano)
{
    FOperacao->MassDividerClick(plano, Entradas());
}

void TfrmMain::PesoPadraoClick(int plano)
{
    FOperacao->PesoPadraoClick(plano, Entradas());
}

void TfrmMain::RightClick(int plano)
{
    FOperacao->RightClick(plano, Entradas());
}

void TfrmMain::FormActivate()
{
    update();
    if (HasParams) {
        HasParams = false;
        emit MostrarCalibracao();
    }
}

void TfrmMain::FormResize()
{
    const TDivisaoPlanos d = DivisaoDosPlanos(pnlClient->width());
    const int altura = pnlClient->height();
    pnlPlano1->setGeometry(0, 0, d.Largura1, altura);
    pnlPlano2->setGeometry(d.Esquerda2, 0, d.Largura2, altura);
}

void TfrmMain::tlbtnCalibrarClick()
{
    emit CalibracaoAlternada(tlbtnCalibrar->isChecked());
}

void TfrmMain::ToolButtonOpcoesClick()
{
    emit OpcoesAlternada(ToolButtonOpcoes->isChecked());
}

void TfrmMain::tlbtnEscalaClick()
{
    const bool automatica = tlbtnEscala->isChecked();
    for (TVectormeter* m : FVectormeter) {
        m->PanelPlano()->setVisible(!automatica);
        m->LabelScale()->setVisible(!automatica);
        m->Modelo()->SetAutoScale(automatica);
        if (const auto posicao = PosicaoDaEscala(m->Modelo()->Scale()))
            m->TrackScale()->setValue(*posicao);
        m->TrackScale()->update();
    }
}

void TfrmMain::Vectormeter1TrackScaleChange(int plano)
{
    TVectormeter* m = Vectormeter(plano);
    const float escala = EscalaDaPosicao(m->TrackScale()->value());
    m->Modelo()->SetGhostScale(escala);
    m->Modelo()->SetScale(escala);
    m->LabelScale()->setText(TextoDaEscala(escala, FormatoLocal().DecimalSeparator));
}

void TfrmMain::tlbtnAjudaClick()
{
    const QString documento =
        QDir::toNativeSeparators(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Ajuda VX520.pdf")));
    if (!Dialogos().AbrirNoShell(documento)) {
        Dialogos().MessageBox(this, QStringLiteral("Informação"),
                              QStringLiteral("Não foi possível abrir o documento de ajuda \"%1\".").arg(documento),
                              TIconeMensagem::Aviso, TBotaoMensagem::Ok);
    }
}

void TfrmMain::TrazParaFrente()
{
    if (isMinimized()) {
        showMaximized();
    } else {
        show();
        raise();
    }
    activateWindow();
}

void TfrmMain::FormClose()
{
    if (FFechada)
        return;
    FFechada = true;
    TimerTempoporta.stop();
    try {
        SalvaConfiguracoes(Configuracoes());
    } catch (...) {
        // Closing goes on whatever the settings file does; the operator is not asked about it.
    }
}

void TfrmMain::closeEvent(QCloseEvent* evento)
{
    if (!FFechada && PodeFechar && !PodeFechar()) {
        evento->ignore();
        return;
    }
    FormClose();
    evento->accept();
    emit Fechada();
}

void TfrmMain::changeEvent(QEvent* evento)
{
    QMainWindow::changeEvent(evento);
    if (evento->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

bool TfrmMain::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == pnlClient && evento->type() == QEvent::Resize)
        FormResize();
    return QMainWindow::eventFilter(objeto, evento);
}
