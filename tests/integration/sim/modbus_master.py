#!/usr/bin/python3
# An independent Modbus master (pymodbus) for the simulator tests.
# usage: modbus_master.py rtu PORT BAUD SLAVE OP... | tcp PORT UNIT OP...
# OP: r3:ADDR:COUNT  r4:ADDR:COUNT  w6:ADDR:VALUE  w16:ADDR:V1,V2,...  id:CODE:OBJ
# One output line per OP: "ok W1 W2 ..." (register values in decimal), "ok" for writes, "id OBJ=TEXT ...",
# "exc CODE" for an exception answer, "err TEXT" when nothing usable came back.
import sys
import logging

logging.disable(logging.CRITICAL)

from pymodbus.client import ModbusSerialClient, ModbusTcpClient
from pymodbus.mei_message import ReadDeviceInformationRequest


def main():
    kind = sys.argv[1]
    if kind == "rtu":
        client = ModbusSerialClient(port=sys.argv[2], baudrate=int(sys.argv[3]), timeout=1, retries=0)
        unit = int(sys.argv[4])
        ops = sys.argv[5:]
    else:
        client = ModbusTcpClient("127.0.0.1", port=int(sys.argv[2]), timeout=1, retries=0)
        unit = int(sys.argv[3])
        ops = sys.argv[4:]
    if not client.connect():
        print("err connect")
        return 1
    for op in ops:
        fn, addr, arg = op.split(":")
        addr = int(addr)
        try:
            if fn == "r3":
                rr = client.read_holding_registers(addr, int(arg), slave=unit)
            elif fn == "r4":
                rr = client.read_input_registers(addr, int(arg), slave=unit)
            elif fn == "w6":
                rr = client.write_register(addr, int(arg), slave=unit)
            elif fn == "w16":
                rr = client.write_registers(addr, [int(v) for v in arg.split(",")], slave=unit)
            elif fn == "id":
                rr = client.execute(ReadDeviceInformationRequest(read_code=addr, object_id=int(arg), slave=unit))
            else:
                print("err op")
                continue
        except Exception as e:  # noqa: BLE001 - any failure is a test result here
            print("err " + type(e).__name__)
            continue
        if rr is None or not hasattr(rr, "function_code"):
            print("err " + str(rr).replace("\n", " "))
        elif rr.function_code & 0x80:
            print("exc %d" % rr.exception_code)
        elif fn in ("r3", "r4"):
            print("ok " + " ".join(str(v) for v in rr.registers))
        elif fn == "id":
            print("id " + " ".join("%d=%s" % (k, v.decode("latin-1")) for k, v in sorted(rr.information.items())))
        else:
            print("ok")
    client.close()
    return 0


sys.exit(main())
