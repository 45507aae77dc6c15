/*
 * The constructor starts the polling thread at once, and the destructor sets FParar and joins it,
 * so a test only reads the four public atomics while the object lives. Contagem, VistoEm,
 * Respostas and Falhou are the only state shared with the caller's thread. On a failed connect,
 * send or short reply, the thread sets Falhou and ends.
 */
#pragma once

// A plant client polling the station's Modbus server from a thread of its own, over a plain socket
// so nothing of it runs on the window's thread: function 04, registers 0 to 14, every period (0: back
// to back). It keeps the latest reading count (input registers 5 and 6) and when it first saw it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

class TClienteSondagem
{
public:
    using TRelogio = std::chrono::steady_clock;

    TClienteSondagem(std::uint16_t porta, std::chrono::microseconds periodo) : FPorta(porta), FPeriodo(periodo)
    {
        // FParar is declared before FThread, so it is already initialised when the thread starts.
        FThread = std::thread([this] { Roda(); });
    }
    ~TClienteSondagem()
    {
        FParar = true;
        FThread.join();
    }
    TClienteSondagem(const TClienteSondagem&) = delete;
    TClienteSondagem& operator=(const TClienteSondagem&) = delete;

    std::atomic<std::uint32_t> Contagem{0};
    std::atomic<std::int64_t> VistoEm{0};    // TRelogio ticks when Contagem last changed
    std::atomic<std::int64_t> Respostas{0};
    std::atomic<bool> Falhou{false};

private:
    void Roda()
    {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_port = htons(FPorta);
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int um = 1;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
        // The 2 s receive limit bounds how long a silent server holds the thread, and so how long
        // the destructor's join can wait.
        timeval limite{2, 0};
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
        if (s < 0 || connect(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0) {
            Falhou = true;
            if (s >= 0)
                close(s);
            return;
        }
        std::uint16_t transacao = 0;
        while (!FParar) {
            ++transacao;
            // The transaction number fills the first two bytes, high byte first, and changes with
            // each request, wrapping from 65535 to 0.
            const unsigned char pedido[12] = {std::uint8_t(transacao >> 8), std::uint8_t(transacao), 0, 0, 0, 6, 1, 4, 0, 0, 0, 15};
            if (send(s, pedido, sizeof pedido, MSG_NOSIGNAL) != sizeof pedido) {
                Falhou = true;
                break;
            }
            // 9 header bytes plus 15 registers of 2 bytes each, 39 in all.
            unsigned char resposta[9 + 30];
            std::size_t lidos = 0;
            // recv may return part of the reply, so reads accumulate; n <= 0 means closed, error
            // or the receive limit.
            while (lidos < sizeof resposta && !FParar) {
                const ssize_t n = recv(s, resposta + lidos, sizeof resposta - lidos, 0);
                if (n <= 0)
                    break;
                lidos += std::size_t(n);
            }
            if (lidos != sizeof resposta) {
                // A reply cut short because of stopping is not counted as a failure.
                Falhou = !FParar;
                break;
            }
            // Registers 5 and 6 begin at data offsets 10 and 12, high word first: bytes 00 01 00
            // 02 give 65538.
            const std::uint32_t contagem = std::uint32_t(resposta[9 + 10]) << 24 | std::uint32_t(resposta[9 + 11]) << 16
                | std::uint32_t(resposta[9 + 12]) << 8 | resposta[9 + 13];
            if (contagem != Contagem.load()) {
                // VistoEm is stored before Contagem, so a reader that sees the new count also
                // reads its time.
                VistoEm = TRelogio::now().time_since_epoch().count();
                Contagem = contagem;
            }
            ++Respostas;
            // A zero period polls back to back.
            if (FPeriodo.count() > 0)
                std::this_thread::sleep_for(FPeriodo);
        }
        close(s);
    }

    std::uint16_t FPorta;
    std::chrono::microseconds FPeriodo;
    std::atomic<bool> FParar{false};
    std::thread FThread;
};
