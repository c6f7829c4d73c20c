// The terminal's pure rules: command conversion, read-time-out estimate, error texts, register-panel texts and
// the value descriptions prepared for each kind of device.
#include <gtest/gtest.h>

#include "devicedefs/DeviceIni.h"
#include "session/DeviceConnection.h"
#include "session/ModbusPanel.h"
#include "session/TerminalSession.h"
#include "session/TerminalView.h"
#include "session/TerminalValueDescriptions.h"

using namespace velmo;

TEST(TerminalRules, CommandConversionAndLineEndings)
{
    // The #0D in the text is a hex escape for one byte, so the carriage return comes from the
    // command itself and not from the line-end setting.
    EXPECT_EQ(TerminalSession::ConvertCommand("TR#0D", false, enCR_LINE_END), "TR\r");
    EXPECT_EQ(TerminalSession::ConvertCommand("00TT", false, enCRLF_LINE_END), "00TT");  // VELMO: never a line end
    // Neither # is followed by two hex digits, so the text passes through unchanged instead of
    // losing characters.
    EXPECT_EQ(TerminalSession::ConvertCommand("#zz#4", true, enNO_LINE_END), "#zz#4");
    EXPECT_EQ(TerminalSession::ConvertCommand("A", true, enCR_LINE_END), "A\r");
    EXPECT_EQ(TerminalSession::ConvertCommand("A", true, enLF_LINE_END), "A\n");
    EXPECT_EQ(TerminalSession::ConvertCommand("A", true, enCRLF_LINE_END), "A\r\n");
    // The same two bytes as the case before but in the opposite order; a device that waits for the
    // last byte of its line end would notice the difference.
    EXPECT_EQ(TerminalSession::ConvertCommand("A", true, enLFCR_LINE_END), "A\n\r");
}

TEST(TerminalRules, ReadTimeoutEstimate)
{
    TInterpreterSettings s;
    s.sInterpreter = "VELMO";
    s.aConfigInstValues.assign(5, ShortStr("x;;float;.;;;;;"));
    s.sEndeKennungAntwort = "\r";
    s.sChecksumType = "XOR";
    // 44 characters of 10 bits each at 9600 Bd take 440 / 9600 s = 45.83 ms. With the 45 ms on top
    // that is 90.83, given as the whole number 91.
    EXPECT_EQ(RequiredReadTimeout(s, "9600"), 91);  // n = 44: 45.83 + 45
    EXPECT_EQ(RequiredReadTimeout(s, ""), 91);      // TCP: 9600 assumed

    TInterpreterSettings m;
    m.sInterpreter = "MODBUS RTU";
    m.ModbusRTU.iPollStartAddress = 0;
    m.ModbusRTU.iPollEndAddress = 200;
    // Registers 0 to 200 at two bytes each would be about 400 bytes, so the cap applies: 270 * 10
    // / 19200 s = 140.6 ms, plus 45 gives 185.6 and so 186.
    EXPECT_EQ(RequiredReadTimeout(m, "19200"), 186);  // n capped at 270

    TInterpreterSettings empty;
    empty.sInterpreter = "ASCII";
    // With no measured values configured there is no answer length to work from, and the result is
    // 0.
    EXPECT_EQ(RequiredReadTimeout(empty, "9600"), 0);
}

TEST(TerminalRules, ErrorAndExceptionTexts)
{
    // Without a third argument the text is German; false selects English in the next check.
    EXPECT_EQ(TerminalSession::ErrorText("05TT", -206), "Fehler bei Kommando \"05TT\"\r\nFehlernummer: -206\r\nInterpreter: Timeout");
    // The English program's error texts are English throughout.
    EXPECT_EQ(TerminalSession::ErrorText("01;7531;04;02;", ERROR_INTERPRETER_MODBUS_RTU_WRONG_CRC, false),
              "Error in command \"01;7531;04;02;\"\r\nError number: -" +
                  std::to_string(-ERROR_INTERPRETER_MODBUS_RTU_WRONG_CRC) +
                  "\r\nInterpreter: wrong CRC in the MODBUS RTU frame");

    EXPECT_EQ(TerminalSession::ModbusExceptionText(2), "Die Registeradresse in der Anforderung ist nicht gültig!");
    // 9 is not among the exception codes MODBUS defines, so it ends in the catch-all text.
    EXPECT_EQ(TerminalSession::ModbusExceptionText(9), "Unbekannte MODBUS Exception empfangen!");
}

TEST(TerminalRules, RegisterPanelRequestTexts)
{
    // The fields are slave, register, function and count, in hex: register 30001 is 7531.
    EXPECT_EQ(MakeModbusRequestText("1", 0x04, "30001", "2", ""), "01;7531;04;02;");
    // With two registers the value fills four bytes: 1000 becomes 000003E8.
    EXPECT_EQ(MakeModbusRequestText("1", 0x10, "40009", "2", "1000"), "01;9C49;10;02;000003E8;");
    // One register leaves two bytes, so -1 is written in two's complement as FFFF.
    EXPECT_EQ(MakeModbusRequestText("1", 0x10, "40001", "1", "-1"), "01;9C41;10;01;FFFF;");
    // AB is not read as a hex number. A value that is no decimal number is sent as its characters,
    // 41 and 42.
    EXPECT_EQ(MakeModbusRequestText("1", 0x10, "40001", "1", "AB"), "01;9C41;10;01;4142;");
    // Function 2B has no register to name. Its address field carries 0E01 instead, where 0E is the
    // MODBUS sub-function for reading the device identification, and the count is 00.
    EXPECT_EQ(MakeModbusRequestText("1", 0x2B, "", "", "", 1), "01;0E01;2B;00;");
    EXPECT_EQ(MakeModbusRequestText("x", 0x03, "y", "z", ""), "01;0001;03;01;");  // no numbers: 1 each
    // Slave 17 is 11 in hex. A 32-bit value needs two registers, so the count is 02 and the value
    // has eight hex digits.
    EXPECT_EQ(MakeModbusWrite32Request(17, MODBUS_REG_FB, 1), "11;9C41;10;02;00000001;");
}

TEST(TerminalRules, AnswerLineOfTheRegisterPanel)
{
    TInterpreterSettings s;
    // Loads the predefined registers; without them address 30401 would have no name, unit or
    // scaling.
    Set_Velmo_Default_Modbus_Register(s);
    TReaderCmd c;
    // The length is given because the data starts with zero bytes; without it the string would end
    // at the first one and be empty. 0xFA is 250, which the register's scaling turns into 25.
    c.sCmdParaRes = std::string("\x00\x00\x00\xFA", 4);
    EXPECT_EQ(DecodeRecData(c, 30401, s, "DEU"), "Binär: 00 00 00 FA , Ganzzahl mit VZ: 250 (S32), Lufttemperatur=25[°C]");

    // Eight bytes at an address without definition: two U32 groups, each with the 64-bit readings of the whole.
    c.sCmdParaRes = std::string("\x3F\xF0\x00\x00\x00\x00\x00\x00", 8);
    // The first four bytes, 3FF00000, are 1072693248 as U32. All eight together are the bit
    // pattern of the double 1.0, hence DOUBLE: 1 in both groups.
    EXPECT_EQ(DecodeRecData(c, 100, s, "DEU"),
              "Binär: 3F F0 00 00 00 00 00 00 , Ganzzahl ohne VZ: 1072693248 (U32), U64: 4607182418800017408, "
              "S64: 4607182418800017408, DOUBLE: 1 | Ganzzahl ohne VZ: 0 (U32), U64: 4607182418800017408, "
              "S64: 4607182418800017408, DOUBLE: 1");
    // Six bytes: no readings of the whole answer; the value cut short reads its missing bytes as 0.
    c.sCmdParaRes = std::string("\x00\x00\x00\x01\x00\x02", 6);
    // The second value has only the bytes 00 02. With two zero bytes added behind them it reads
    // 00020000, which is 131072.
    EXPECT_EQ(DecodeRecData(c, 100, s, "DEU"),
              "Binär: 00 00 00 01 00 02 , Ganzzahl ohne VZ: 1 (U32) | Ganzzahl ohne VZ: 131072 (U32)");
}

// A write's reply echoes the address and the count or value: the line confirms what was written, a read is decoded.
TEST(TerminalRules, AnswerLineOfAWrite)
{
    TInterpreterSettings s;
    Set_Velmo_Default_Modbus_Register(s);
    TModbusRTU_RegisterDef d;
    d.uRegAddr = 40101;
    d.sName = "Stationshöhe über NN";
    d.uDataType = enS32;
    s.ModbusRTU.aRegisterDef.push_back(d);
    // Each row is a function code, the address written to, the value as typed, the raw reply and
    // the line expected. An empty optional means the reply belongs to a read (functions 3 and 4)
    // and has to be decoded elsewhere.
    struct {
        uint8_t uFct;
        uint16_t uAddr;
        std::string sData, sReply;
        std::optional<std::string> sLine;
    } const aCases[] = {
        {16, 40101, "350", std::string("\x9C\xA5\x00\x02", 4), "Geschrieben: Stationshöhe über NN (40101) = 350"},
        {6, 40999, "7", std::string("\xA0\x27\x00\x07", 4), "Geschrieben: (40999) = 7"},
        {16, 40101, "1", std::string("\x9C\xA6\x00\x02", 4),
         "Geschrieben: Stationshöhe über NN (40101) = 1, Antwort nennt Register 40102"},
        {3, 40101, "", std::string("\x00\x00\x01\x5E", 4), std::nullopt},
        {4, 30401, "", std::string("\x00\x00\x00\xFA", 4), std::nullopt},
    };
    // The replies start with the register in hex: 9CA5 is 40101 and A027 is 40999. In the third
    // row 9CA6 is 40102, not the register written, so the line has to say so. Register 40999 has
    // no definition and is shown by its number alone.
    for (const auto& c : aCases) {
        TReaderCmd Cmd;
        Cmd.sCmdParaRes = c.sReply;
        // The function code is a uint8_t, which a stream would print as a character; the cast
        // makes the failure message show a number.
        EXPECT_EQ(ModbusWriteAnswerLine(c.uFct, c.uAddr, c.sData, Cmd, s, "DEU"), c.sLine) << int(c.uFct) << " " << c.uAddr;
    }
}

// The English program's answer lines carry English words; names, units and values stay as defined and received.
TEST(TerminalRules, AnswerLinesInEnglish)
{
    TInterpreterSettings s;
    Set_Velmo_Default_Modbus_Register(s);
    TModbusRTU_RegisterDef d;
    d.uRegAddr = 40101;
    d.sName = "Stationshöhe über NN";
    d.uDataType = enMB_FLOAT;
    // A multiplier of 1 leaves the value as received, so the reading and the named value are both
    // 350.
    d.iMultiplikator = 1;
    d.sUnit = "[m]";
    s.ModbusRTU.aRegisterDef.push_back(d);
    // In the last row 43AF0000 is the float 350: exponent 135 - 127 = 8 and mantissa 1.3671875, so
    // 1.3671875 * 256.
    struct {
        uint16_t uAddr;
        std::string sData, sLine;
    } const aReads[] = {
        {30401, std::string("\x00\x00\x00\xFA", 4), "Binary: 00 00 00 FA , Signed integer: 250 (S32), Lufttemperatur=25[°C]"},
        {100, std::string("\x00\x00\x00\x01\x00\x02", 6),
         "Binary: 00 00 00 01 00 02 , Unsigned integer: 1 (U32) | Unsigned integer: 131072 (U32)"},
        {40101, std::string("\x43\xAF\x00\x00", 4), "Binary: 43 AF 00 00 , Floating point: 350 (FLOAT), Stationshöhe über NN=350[m]"},
    };
    for (const auto& c : aReads) {
        TReaderCmd Cmd;
        Cmd.sCmdParaRes = c.sData;
        EXPECT_EQ(DecodeRecData(Cmd, c.uAddr, s, "ENG"), c.sLine) << c.uAddr;
    }
    TReaderCmd Cmd;
    Cmd.sCmdParaRes = std::string("\x9C\xA6\x00\x02", 4);
    // The write went to 40101 but the reply names 9CA6, so the English line carries the mismatch
    // note too.
    EXPECT_EQ(ModbusWriteAnswerLine(16, 40101, "1", Cmd, s, "ENG"),
              "Written: Stationshöhe über NN (40101) = 1, reply names register 40102");
    // German words only in the German program.
    EXPECT_EQ(DecodeRecData(Cmd, 40101, s, "DEU").rfind("Binär: 9C A6 00 02 , Fließkomma: ", 0), 0u);
}

// The line as a person reads it, in the caption and the status line; the stored text stays in files and logs.
TEST(TerminalRules, LineShownToAPerson)
{
    // After the port and rate come parity 0 (N), stop bits 0 (1) and 8 data bits, put together as
    // 8N1. The fields behind them are not shown.
    EXPECT_EQ(PersonLineText("COM2,9600,0,0,8,0,1,4294967295,0,100,0,100,"), "COM2, 9600 8N1");
    EXPECT_EQ(PersonLineText("COM12,57600,2,2,7,0,"), "COM12, 57600 7E2");
    EXPECT_EQ(PersonLineText("192.168.1.100:10001"), "192.168.1.100:10001");
    EXPECT_EQ(RateOfInterface("COM2,9600,0,0,8,0,"), 9600);
    // A network address has no baud rate, and -1 tells it apart from a real one.
    EXPECT_EQ(RateOfInterface("10.0.0.1:23"), -1);
    EXPECT_EQ(TerminalCaption("COM1,19200,0,0,8,0,", false, "", ""), "Terminal (COM1, 19200 8N1)");
    // With the flag set the caption is made from host and port, and the line text x is ignored.
    EXPECT_EQ(TerminalCaption("x", true, "127.0.0.1", "10001"), "Terminal (127.0.0.1, 10001)");
    EXPECT_EQ(PersonStatusText("Schnittstelle: COM2,9600,0,0,8,0,1,4294967295,0,100,0,100, (geöffnet)"),
              "Schnittstelle: COM2, 9600 8N1 (geöffnet)");
    // Parity 1 is odd and stop bits 1 means 1.5, not one stop bit.
    EXPECT_EQ(PersonStatusText("Interface: COM2,9600,1,1,8,0, (closed)"), "Interface: COM2, 9600 8O1.5 (closed)");
    // A port name without its settings is not a line to rewrite, so the sentence stays whole.
    EXPECT_EQ(PersonStatusText("Verbindung zu COM5 unterbrochen"), "Verbindung zu COM5 unterbrochen");
    // A line named by its device, and a TCP device: the same readable form.
    EXPECT_EQ(PersonLineText("/dev/pts/7,9600,0,1,8,0,"), "/dev/pts/7, 9600 8N1.5");
    EXPECT_EQ(PersonLineText("127.0.0.1,10001"), "127.0.0.1, 10001");
    // The parity field is no number, so the whole text is left alone rather than half converted.
    // The same goes for host,port, whose port is not numeric.
    EXPECT_EQ(PersonLineText("/dev/pts/7,9600,x,1,8,0,"), "/dev/pts/7,9600,x,1,8,0,");
    EXPECT_EQ(PersonLineText("host,port"), "host,port");
    struct TShown : ReaderLabelView {
        std::string s;
        void SetLabelText(const std::string& sText) override { s = sText; }
    } Shown;
    // Wraps the plain label: each text set on Person is rewritten and then handed to Shown, where
    // the loop reads it back.
    TPersonLabelView Person(Shown);
    // The socket state is translated only behind the German word Schnittstelle; behind Interface
    // it stays connect. The system's own error text after the state is left as it came, and a dash
    // for no line passes through.
    for (const auto& [sIn, sOut] :
         {std::pair{"Schnittstelle: /dev/pts/7,9600,0,1,8,0, (geöffnet)", "Schnittstelle: /dev/pts/7, 9600 8N1.5 (geöffnet)"},
          std::pair{"Interface: 127.0.0.1,10001 (Socket: connect)", "Interface: 127.0.0.1, 10001 (Socket: connect)"},
          std::pair{"Schnittstelle: 127.0.0.1,10001 (Socket: connect)", "Schnittstelle: 127.0.0.1, 10001 (Socket: verbunden)"},
          std::pair{"Schnittstelle: 127.0.0.1,10001 (Socket: disconnect) Connection refused",
                    "Schnittstelle: 127.0.0.1, 10001 (Socket: getrennt) Connection refused"},
          std::pair{"Schnittstelle: -", "Schnittstelle: -"}}) {
        Person.SetLabelText(sIn);
        EXPECT_EQ(Shown.s, sOut);
    }
    // The stored line ends directly at the bracket; the readable form puts a space there, and the
    // time and byte count are untouched. The WRITE header below names no line and stays the same.
    EXPECT_EQ(PersonIOHeader("READ COM2,9600,0,0,8,0,1,4294967295,0,100,0,100,(12:34:56:789 , 5Bytes ):\n"),
              "READ COM2, 9600 8N1 (12:34:56:789 , 5Bytes ):\n");
    EXPECT_EQ(PersonIOHeader("WRITE (12:34:56:789 , 5Bytes ):\n"), "WRITE (12:34:56:789 , 5Bytes ):\n");
}

// Direction marks, time stamps only when asked for, and the polls hidden on request.
TEST(TerminalRules, TrafficLines)
{
    const TTrafficLine Sent{TTrafficDir::enSent, false, "12:34:56", "03SV\r"};
    const TTrafficLine Poll{TTrafficDir::enReceived, true, "12:34:57", "!03TR6 ..."};
    const TTrafficLine Note{TTrafficDir::enNote, false, "12:34:58", "ERROR -206 [Interpreter: Timeout]"};
    // The stamp is passed but the flag is off, so it must not appear.
    EXPECT_EQ(TrafficText(Sent, false, "[12:34:56.001]"), "> 03SV\r");
    EXPECT_EQ(TrafficText(Poll, true, "[12:34:57.002]"), "[12:34:57.002] < !03TR6 ...");
    // A note has two spaces where the others have their mark and a space, so the texts line up.
    EXPECT_EQ(TrafficText(Note, false, ""), "  ERROR -206 [Interpreter: Timeout]");
    EXPECT_TRUE(TrafficShown(Poll, false));
    // Hiding goes by the poll flag of the line and not by its direction; the sent command below is
    // no poll and stays visible.
    EXPECT_FALSE(TrafficShown(Poll, true));
    EXPECT_TRUE(TrafficShown(Sent, true));
    // This form uses the time stored in the line itself, without a direction mark.
    EXPECT_EQ(ReaderMemoView::PlainTrafficText(Sent), "12:34:56: 03SV\r");  // other views keep their form
}

// The bar counts packets of the image's packet count, whenever the first report comes.
TEST(TerminalRules, FirmwareProgressBar)
{
    tXMODEM_SEND_INFO i;
    // 1 MiB in XMODEM packets of 128 bytes is 1048576 / 128 = 8192 packets.
    i.iTotalNumberOfPakets = 8192;  // 1 MiB
    i.iActPacket = 700;
    EXPECT_EQ(FirmwareBarOf(i, false), (TFirmwareBar{8192, 700}));
    i.iActPacket = 8192;
    EXPECT_EQ(FirmwareBarOf(i, false), (TFirmwareBar{8192, 8192}));
    i.iTotalNumberOfPakets = 8;
    i.iActPacket = 2;
    // Only 2 of 8 packets were reported, yet the completed flag moves the bar to its end.
    EXPECT_EQ(FirmwareBarOf(i, true), (TFirmwareBar{8, 8}));  // complete: full
    // Before the first report the total is not known. The range is then 1 and not 0, so the bar
    // shows as empty.
    EXPECT_EQ(FirmwareBarOf(tXMODEM_SEND_INFO{}, false), (TFirmwareBar{1, 0}));
}

// Registers by type: an 8-bit value is one whole register (its low byte) and the next value is the next register;
// a type outside the table takes one byte per value and still comes to an end.
TEST(TerminalRules, AnswerLineRegisterWidths)
{
    auto Def = [](uint16_t uAddr, uint8_t uType, const char* sName) {
        TModbusRTU_RegisterDef d;
        d.uRegAddr = uAddr;
        d.uDataType = uType;
        d.sName = sName;
        d.iMultiplikator = 1;
        return d;
    };
    TInterpreterSettings s;
    // Neighbouring addresses test the step to the next register: 100 and 101 differ in type, 200
    // and 201 are both 8 bits wide. Type 99 is in no table.
    s.ModbusRTU.aRegisterDef = {Def(100, enU8, "a"), Def(101, enU16, "b"), Def(200, enS8, "c"),
                                Def(201, enS8, "d"), Def(300, 99, "x")};
    // At 100 the bytes 00 05 are one register with the low byte 5, and the next two, 01 00, are
    // register 101 with 256. FB as a signed byte is -5. For type 99 each byte is a value of its
    // own, with no type text in front of the name.
    struct {
        uint16_t uAddr;
        std::string sData;
        std::string sLine;
    } const aCases[] = {
        {100, std::string("\x00\x05", 2), "Binär: 00 05 , Ganzzahl ohne VZ: 5 (U8), a=5"},
        {100, std::string("\x00\x05\x01\x00", 4),
         "Binär: 00 05 01 00 , Ganzzahl ohne VZ: 5 (U8), a=5 | Ganzzahl ohne VZ: 256 (U16), b=256"},
        {200, std::string("\x00\xFB\x00\x07", 4),
         "Binär: 00 FB 00 07 , Ganzzahl mit VZ: -5 (S8), c=-5 | Ganzzahl mit VZ: 7 (S8), d=7"},
        {300, std::string("\x01\x02", 2), "Binär: 01 02 , , x=1 | , x=2"},
    };
    for (const auto& c : aCases) {
        TReaderCmd Cmd;
        Cmd.sCmdParaRes = c.sData;
        EXPECT_EQ(DecodeRecData(Cmd, c.uAddr, s, "DEU"), c.sLine) << c.uAddr;
    }
}

TEST(TerminalRules, NimboSensorUSDescriptions)
{
    TAutoDetectDevPara d;
    d.sName = VELMO_DEVICE_NSX_NHTFB;
    d.sInterpreter = "VELMO";
    d.sDT = "6";
    TInterpreterSettings s;
    TAvailPreDefRegs flags;
    Set_NSX_InstValCmd_TR6(d, s, flags, "DEU");
    EXPECT_EQ(s.aConfigInstValues.size(), 22u);
    EXPECT_EQ(s.aConfigInstValues[0].str(), "Windgeschwindigkeit;[m/s];float;.;35001;ABCD;0;0;");
    EXPECT_EQ(s.aConfigInstValues[3].str(), "rel. Feuchte;[% rel.F.];float;.;35013;ABCD;0;0;");
    ASSERT_EQ(s.ModbusRTU.aRegisterDef.size(), 117u);
    // The flags run parallel to the register list: flags[i] belongs to aRegisterDef[i], so both
    // must have the same length.
    ASSERT_EQ(flags.size(), 117u);
    int iInput = 0, iFamily = 0, iHolding = 0;
    // The list is three blocks one after the other: 64 input registers, 44 of the device family
    // and 9 holding registers, 117 in all. The counts below show how many of each block are marked
    // with 1.
    for (size_t i = 0; i < flags.size(); ++i) {
        if (flags[i] != "1") continue;
        (i < 64 ? iInput : i < 108 ? iFamily : iHolding)++;
    }
    EXPECT_EQ(iInput, 30);
    EXPECT_EQ(iFamily, 44);
    EXPECT_EQ(iHolding, 8);
    // Index 64 is the first entry behind the input registers, so this fixes where the family block
    // begins.
    EXPECT_EQ(s.ModbusRTU.aRegisterDef[64].uRegAddr, 35001);
    EXPECT_EQ(s.ModbusRTU.aRegisterDef[64].sName.str(), "Mittelwert Windgeschwindigkeit");
    EXPECT_EQ(s.ModbusRTU.iRegAddrSensorstatus, 35055);

    // The same settings are used again on purpose: the 15 values must replace the 22 from before
    // and not be added to them.
    d.sInterpreter = "MODBUS RTU";
    Set_NSX_InstValCmd_TR6(d, s, flags, "ENG");
    EXPECT_EQ(s.aConfigInstValues.size(), 15u);
    EXPECT_EQ(s.aConfigInstValues[11].str(), "Precipitation;[yes/no];int;.;35033;ABCD;0;0;");
}

TEST(TerminalRules, DefinitionAndUnknownDeviceRegisters)
{
    TInterpreterSettings s;
    // Ten registers of the device itself, at 30001, 30003 and so on up to 30019.
    for (int i = 0; i < 10; ++i) {
        TModbusRTU_RegisterDef r;
        r.uRegAddr = static_cast<uint16_t>(30001 + 2 * i);  // overlaps the defaults' first addresses
        s.ModbusRTU.aRegisterDef.push_back(r);
    }
    TAvailPreDefRegs flags;
    Set_INI_DEVICE_InstValCmd(s, flags, "DEU");
    ASSERT_EQ(flags.size(), s.ModbusRTU.aRegisterDef.size());
    // The device's own registers keep their place at the front and are marked; the defaults behind
    // them are there but not marked.
    for (size_t i = 0; i < flags.size(); ++i) EXPECT_EQ(flags[i], i < 10 ? "1" : "0") << i;
    EXPECT_LT(s.ModbusRTU.aRegisterDef.size(), 10u + 64u + 9u);  // defaults at the device's own addresses skipped

    Set_UNKNOWN_DEVICE_InstValCmd_TR6(s, flags, "DEU");
    EXPECT_TRUE(s.aConfigInstValues.empty());
    // The full set of defaults, 64 + 9 = 73, with none of them marked.
    EXPECT_EQ(s.ModbusRTU.aRegisterDef.size(), 73u);
    EXPECT_EQ(std::count(flags.begin(), flags.end(), "1"), 0);
}

TEST(TerminalRules, PreparationOfAFoundDevice)
{
    // A device without a definition gets the VELMO defaults and, with a telegram type other than 0, listens.
    TTerminalDevice t = MakeTerminalDevice(TAutoDetectDevPara{}, nullptr, true);
    t.Details.sName = VELMO_DEVICE_UNKNOWN;
    t.Details.sInterpreter = "VELMO";
    t.Details.sId = "05";
    t.Details.sTT = "3";
    TerminalSession Session(nullptr);
    // Works out the settings from the record, so each change to t below takes effect only through
    // another call.
    Session.SetDeviceDetails(t);
    const TInterpreterSettings& s = Session.Settings();
    EXPECT_EQ(s.sEndeKennung.str(), "\r");
    EXPECT_EQ(s.sCmdMomentanwerte.str(), "TR");
    EXPECT_EQ(s.sTeleNrMomentanwerte.str(), "1");
    EXPECT_TRUE(s.bDeviceWithAutoInstValues);
    // Telegram type 3 means the device sends on its own; asking for values as well must be off.
    EXPECT_FALSE(Session.PollingEnabled());
    EXPECT_FALSE(Session.SwitchButtonVisible());  // no definition: no interpreter switch
    // The id text 05 also serves as the MODBUS slave address, as a number.
    EXPECT_EQ(s.ModbusRTU.iSlaveAddress, 5);
    EXPECT_EQ(Session.GroupBoxCaption(), "Momentanwerte (Telegramm1)");

    // "ASCII" always reads 50 ms and writes 1 ms.
    t.Details.sInterpreter = "ASCII";
    Session.SetDeviceDetails(t);
    EXPECT_EQ(Session.Settings().iTimeoutRead, 50);
    EXPECT_EQ(Session.Settings().iTimeoutWrite, 1);
    // The telegram number is left out here, although the record still has the telegram type 3 from
    // before.
    EXPECT_EQ(Session.GroupBoxCaption(), "Momentanwerte");

    // A NimboSensorUS polled with telegram 6.
    t.Details.sName = VELMO_DEVICE_NSX;
    t.Details.sInterpreter = "VELMO";
    t.Details.sTT = "0";
    Session.SetDeviceDetails(t);
    // Telegram type 0 means the device does not send on its own, so the session has to ask.
    EXPECT_TRUE(Session.Settings().bPollInstValues);
    EXPECT_EQ(Session.Settings().cTrennzeichenTele, ' ');
    EXPECT_EQ(Session.GroupBoxCaption(), "Momentanwerte (Telegramm6)");
}

TEST(TerminalRules, SoftwareVersionCheckAndManualTerminal)
{
    TIniDevice Def;
    Def.sMinSV4CI = "110";
    Def.sPW4CI = "abc";
    TAutoDetectDevPara d;
    d.sSW_Version = "1.05";
    TTerminalDevice t = MakeTerminalDevice(d, &Def, true);
    // The version is compared without its dot: 1.05 becomes 105 and lies below the required 110.
    // Further down 1.12 becomes 112 and is high enough.
    EXPECT_EQ(t.iDisableCI, 1);
    EXPECT_EQ(t.iPW4CI, 769);
    d.sSW_Version = "1.12";
    EXPECT_EQ(MakeTerminalDevice(d, &Def, true).iDisableCI, 0);

    const TAutoDetectDevPara m = MakeManualTerminalRecord("ASCII", "COM2", "", 0, 0, 8, "127.0.0.1", "4001");
    // The record is given a serial port as well as a host and port; the interface text names the
    // network side.
    EXPECT_EQ(DeviceInterfaceString(m), "127.0.0.1,4001");
    EXPECT_EQ(m.sTT.str(), "0");
}
