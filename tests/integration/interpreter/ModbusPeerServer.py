#!/usr/bin/python3
"""Independent Modbus peer for the interpreter's integration tests: a pymodbus server, over TCP on 127.0.0.1
or RTU on a serial device, with the register set the tests read and write and three identification objects.

usage: ModbusPeerServer.py tcp PORT | rtu DEVICE
"""
import logging
import struct
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.device import ModbusDeviceIdentification
from pymodbus.server import StartSerialServer, StartTcpServer
from pymodbus.transaction import ModbusRtuFramer, ModbusSocketFramer


def register_values():
    """U16, S32, U32, FLOAT (ABCD), FLOAT (CDAB), U64 from the first register on (same as the libmodbus slave)."""
    regs = [12345]
    regs += struct.unpack(">2H", struct.pack(">i", -123456))
    regs += struct.unpack(">2H", struct.pack(">I", 3000000000))
    regs += struct.unpack(">2H", struct.pack(">f", 12.5))
    high, low = struct.unpack(">2H", struct.pack(">f", -3.25))
    regs += (low, high)
    regs += struct.unpack(">4H", struct.pack(">Q", 0x0123456789ABCDEF))
    return list(regs)


def main():
    logging.basicConfig(level=logging.CRITICAL)
    mode, where = sys.argv[1], sys.argv[2]
    # Register numbers as the device definitions write them (30001, 40001) are the addresses on the wire.
    slave = ModbusSlaveContext(
        ir=ModbusSequentialDataBlock(30001, register_values()),
        hr=ModbusSequentialDataBlock(40001, register_values()),
        zero_mode=True,
    )
    context = ModbusServerContext(slaves={1: slave}, single=False)
    identity = ModbusDeviceIdentification(
        info_name={"VendorName": "Velmo", "ProductCode": "NSX-7", "MajorMinorRevision": "1.2"}
    )
    if mode == "tcp":
        StartTcpServer(context=context, identity=identity, address=("127.0.0.1", int(where)),
                       framer=ModbusSocketFramer, allow_reuse_address=True)
    else:
        StartSerialServer(context=context, identity=identity, port=where, framer=ModbusRtuFramer,
                          baudrate=19200, timeout=0.005)


if __name__ == "__main__":
    main()
