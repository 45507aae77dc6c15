#!/usr/bin/python3
"""A plant client of the station's Modbus server, as a SCADA script would be written with pymodbus.

    cliente_pymodbus.py PORTA le                 -> JSON: input registers, floats, discrete inputs, holding
    cliente_pymodbus.py PORTA escreve END V...   -> "ok" or "excecao N"
"""
import json
import struct
import sys

from pymodbus.client import ModbusTcpClient


def float_abcd(regs, i):
    return struct.unpack(">f", struct.pack(">HH", regs[i], regs[i + 1]))[0]


def main():
    porta = int(sys.argv[1])
    cliente = ModbusTcpClient("127.0.0.1", port=porta, timeout=3)
    if not cliente.connect():
        print("sem conexao")
        return 2
    try:
        if sys.argv[2] == "le":
            entrada = cliente.read_input_registers(0, 56, slave=1)
            discretas = cliente.read_discrete_inputs(0, 3, slave=1)
            comandos = cliente.read_holding_registers(0, 21, slave=1)
            if entrada.isError() or discretas.isError() or comandos.isError():
                print("erro de leitura")
                return 1
            r = entrada.registers
            print(json.dumps({
                "entrada": r,
                "rotacao": float_abcd(r, 3),
                "massa": [float_abcd(r, 20), float_abcd(r, 40)],
                "angulo": [float_abcd(r, 22), float_abcd(r, 42)],
                "discretas": [int(b) for b in discretas.bits[:3]],
                "comandos": comandos.registers,
            }))
            return 0
        endereco = int(sys.argv[3])
        valores = [int(v) for v in sys.argv[4:]]
        resposta = cliente.write_registers(endereco, valores, slave=1)
        if resposta.isError():
            print("excecao %d" % getattr(resposta, "exception_code", -1))
        else:
            print("ok")
        return 0
    finally:
        cliente.close()


if __name__ == "__main__":
    sys.exit(main())
