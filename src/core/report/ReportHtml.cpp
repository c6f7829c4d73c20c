// Writing the service report's page and texts.
#include "report/ReportHtml.h"

#include <cstdio>

#include "devicedefs/Encoding.h"
#include "report/ReportPrivacy.h"

namespace velmo {

namespace {

// Renders a filled report as one HTML page and as the plain texts packed beside it. Device and
// logger bytes are masked and decoded, mostly through Txt, and text bound for the page is escaped
// as the last step. TPage collects the markup and keeps its sections balanced. The summary, the
// run log text and the byte formatters return unescaped text, because they serve both the plain
// files and the page. The report is only read here, so page and texts made from it agree.
constexpr char kHex[] = "0123456789ABCDEF";

// A device's or the logger's text (system code page, or UTF-8) as UTF-8, masked.
std::string Txt(std::string_view sBytes) { return DecodeFileText(MaskAccessCodes(sBytes)); }
// Masks, decodes and escapes, in that order, for text placed directly into markup such as a Row
// cell. Do not hand its result to Pre, Para or HtmlEscape: they escape again, and the reader would
// see the entity instead of the character.
std::string E(std::string_view sBytes) { return HtmlEscape(Txt(sBytes)); }

// Appends the page to one string in the order of the calls. Some methods escape their text and
// others expect it escaped, so check which before passing data in. Tables are not tracked: a Table
// call needs its EndTable before the next Section.
class TPage {
public:
    explicit TPage(bool bGerman) : bDe(bGerman) {}
    const char* L(const char* sDe, const char* sEn) const { return bDe ? sDe : sEn; }
    // Appended as it stands, so data has to be escaped by the caller.
    void Raw(std::string_view s) { sOut += s; }
    void Section(const char* sId, const char* sDe, const char* sEn)
    {
        // Starting a section ends the one before it, so callers never close one themselves. The
        // sId goes in unescaped and must be a plain identifier, unique within the page.
        if (bOpen) sOut += "</section>\n";
        sOut += "<section id=\"";
        sOut += sId;
        sOut += "\"><h2>";
        sOut += HtmlEscape(L(sDe, sEn));
        sOut += "</h2>\n";
        bOpen = true;
    }
    void Table(std::initializer_list<const char*> aHeads)
    {
        sOut += "<table><tr>";
        for (const char* h : aHeads) sOut += "<th>" + HtmlEscape(h) + "</th>";
        sOut += "</tr>\n";
    }
    // Cells already escaped.
    void Row(std::initializer_list<std::string> aCells, const char* sClass = nullptr)
    {
        // The class name selects a colour from the style sheet in ServiceReportHtml; a null class
        // gives a plain row.
        sOut += sClass ? std::string("<tr class=\"") + sClass + "\">" : std::string("<tr>");
        for (const std::string& c : aCells) sOut += "<td>" + c + "</td>";
        sOut += "</tr>\n";
    }
    void EndTable() { sOut += "</table>\n"; }
    // The label is escaped here but the value is not, so the caller passes it through E or
    // HtmlEscape first.
    void Pair(const char* sDe, const char* sEn, const std::string& sValueEscaped)
    {
        Row({HtmlEscape(L(sDe, sEn)), sValueEscaped});
    }
    // Takes unescaped UTF-8 and keeps its line breaks, which suits the multi-line texts also
    // written to the zip.
    void Pre(const std::string& sTextUtf8) { sOut += "<pre>" + HtmlEscape(sTextUtf8) + "</pre>\n"; }
    void Para(const std::string& sTextUtf8) { sOut += "<p>" + HtmlEscape(sTextUtf8) + "</p>\n"; }
    std::string Finish()
    {
        if (bOpen) sOut += "</section>\n";
        // With the flag cleared, a second call returns the same text instead of adding another
        // closing tag.
        bOpen = false;
        return sOut;
    }

private:
    bool bDe;
    // True from the first Section until Finish, so content placed before the first section gets no
    // stray closing tag.
    bool bOpen = false;
    std::string sOut;
};

// The pointer refers into d and is valid only as long as d lives unchanged.
const char* InterpreterText(const TAutoDetectDevPara& d) { return d.sInterpreter.c_str(); }

// Returns masked UTF-8 without escaping, since the summary uses it as plain text. For the page it
// needs HtmlEscape alone; E would mask and decode it a second time.
std::string DeviceLine(const TReportDevice& d, bool bDe)
{
    const TAutoDetectDevPara& p = d.Details;
    std::string s = Txt(p.sName.str());
    s += bDe ? ", Art.-Nr. " : ", article ";
    s += Txt(p.sArtNo.str()) + ", SW " + Txt(p.sSW_Version.str()) + ", ID " + Txt(p.sId.str()) + ", " +
         Txt(InterpreterText(p)) + ", " + Txt(ReportLineText(p));
    return s;
}

}  // namespace

// Replaces both kinds of quotes too, so the result also fits into a quoted attribute. It works
// byte by byte: the bytes of a multi-byte UTF-8 character are 0x80 or higher and pass unchanged.
// The cast to unsigned char matters for that, because a signed char would count them as below 0x20
// and turn them into replacement characters.
std::string HtmlEscape(std::string_view s)
{
    std::string r;
    r.reserve(s.size());
    for (const char c : s) {
        switch (c) {
        case '&': r += "&amp;"; break;
        case '<': r += "&lt;"; break;
        case '>': r += "&gt;"; break;
        case '"': r += "&quot;"; break;
        case '\'': r += "&#39;"; break;
        default:
            // Control bytes other than tab and line ends have no place in HTML text.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
                r += "\xEF\xBF\xBD";
            else
                r += c;
        }
    }
    return r;
}

// Makes a telegram readable as pure ASCII. Printable characters stay, other bytes become # and two
// hex digits, and # itself becomes #23, so the text can be turned back into the bytes without
// doubt. The three bytes A, # and carriage return give A#23#0D.
std::string ReportBytesText(std::string_view s)
{
    std::string r;
    // Unsigned, because the shift below indexes kHex and a negative char would reach outside it.
    for (const unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F && c != '#') {
            r += static_cast<char>(c);
        } else {
            r += '#';
            // High half first: 0xE4 gives index 14 and then 4, so E4.
            r += kHex[c >> 4];
            r += kHex[c & 15];
        }
    }
    return r;
}

std::string ReportBytesHex(std::string_view s)
{
    std::string r;
    for (const unsigned char c : s) {
        // The blank goes before each pair but the first, so A and a carriage return give 41 0D
        // with no blank at the end.
        if (!r.empty()) r += ' ';
        r += kHex[c >> 4];
        r += kHex[c & 15];
    }
    return r;
}

// Builds the short text that serves as summary.txt and, escaped by Pre, as the first section of
// the page. Lines end in a plain line feed, and parts the report does not hold leave no line
// behind.
std::string ServiceReportSummary(const TServiceReport& R)
{
    const bool bDe = R.bGerman;
    std::string s = std::string(bDe ? "Servicebericht " : "Service report ") + R.sCreated + "\n";
    s += R.Program.sName + " " + R.Program.sVersion + " (" + R.Program.sOs;
    if (!R.Program.sQtVersion.empty()) s += ", Qt " + R.Program.sQtVersion;
    s += ")\n";
    if (R.Terminal) s += std::string(bDe ? "Gerät: " : "Device: ") + DeviceLine(R.Terminal->Device, bDe) + "\n";
    if (!R.Terminal || R.aDevices.size() > 1 || (R.aDevices.size() == 1 && !R.Terminal)) {
        s += std::string(bDe ? "Gefundene Geräte: " : "Devices found: ") + std::to_string(R.aDevices.size()) + "\n";
        for (const TReportDevice& d : R.aDevices) s += "  " + DeviceLine(d, bDe) + "\n";
    }
    if (R.Terminal && !R.Terminal->aValues.empty()) {
        // Counts the valid values so the line shows both numbers: three valid values in a list of
        // five give "Values: 3 of 5 valid".
        size_t uValid = 0;
        for (const TReportValue& v : R.Terminal->aValues) uValid += v.bValid ? 1 : 0;
        s += std::string(bDe ? "Messwerte: " : "Values: ") + std::to_string(uValid) + (bDe ? " von " : " of ") +
             std::to_string(R.Terminal->aValues.size()) + (bDe ? " gültig\n" : " valid\n");
    }
    if (R.Logger) {
        const TReportLogger& L = *R.Logger;
        s += "Logger: HW-ID " + Txt(L.sHwId);
        if (!L.ConfigText.empty()) {
            char a[16];
            // Padded to four digits, so 0x1A appears as 0x001A.
            std::snprintf(a, sizeof a, "0x%04X", L.uConfigCrc);
            s += std::string(bDe ? ", Konfiguration " : ", configuration ") + Txt(L.sConfigSource) + ", CRC " + a;
        }
        // The count appears only when a backup was there to compare with; 0 therefore means no
        // differences, not that nothing was compared.
        if (!L.sNewestBackup.empty())
            s += std::string(bDe ? ", Unterschiede zur letzten Sicherung: " : ", differences from the newest backup: ") +
                 std::to_string(L.aDiff.size());
        s += "\n";
    }
    if (!R.aMissing.empty()) {
        s += bDe ? "Nicht erfasst:\n" : "Not collected:\n";
        for (const std::string& m : R.aMissing) s += "  - " + Txt(m) + "\n";
    }
    return s;
}

// Writes one line per block: time, direction, byte count, readable text and hex. READ carries an
// extra blank so that the columns line up with WRITE. A received A and carriage return end the
// line with "READ  2: A#0D | 41 0D".
std::string ReportTrafficText(const TReportTerminal& T)
{
    std::string s;
    for (const TReportTrafficBlock& b : T.aTraffic) {
        // Masked once, before formatting; count, text and hex all come from this copy and so match
        // each other.
        const std::string sBytes = MaskAccessCodes(b.sBytes);
        s += b.sTime + (b.Direction == TIODataDirection::enWRITE ? " WRITE " : " READ  ");
        s += std::to_string(sBytes.size()) + ": " + ReportBytesText(sBytes) + " | " + ReportBytesHex(sBytes);
        s += "\n";
    }
    return s;
}

std::string ReportValuesCsv(const TReportTerminal& T)
{
    // Puts a field in quotes and doubles the quotes inside it, so semicolons or line breaks in a
    // name or unit do not split the row. A value of 5"A becomes "5""A".
    auto Q = [](const std::string& v) {
        std::string r = "\"";
        for (const char c : Txt(v)) r += c == '"' ? std::string("\"\"") : std::string(1, c);
        return r + "\"";
    };
    std::string s = "time;name;value;unit;valid\r\n";
    // The rows share one time, since the values were taken from the device's reader together. An
    // empty list leaves just the heading line.
    for (const TReportValue& v : T.aValues)
        s += Q(T.sValuesTime) + ";" + Q(v.sName) + ";" + Q(v.sValue) + ";" + Q(v.sUnit) + ";" + (v.bValid ? "1" : "0") +
             "\r\n";
    return s;
}

std::string ReportRunLogText(const TServiceReport& R)
{
    std::string s;
    // Masked and decoded line by line, so callers need nothing but escaping before showing the
    // result in HTML.
    for (const std::string& l : R.aRunLog) s += Txt(l) + "\n";
    return s;
}

// Writes head, style and then the sections in a fixed order. The missing, terminal, values, trend
// and logger parts appear only when the report holds them; sections such as ports, devices and run
// log stay and say so when they are empty. Keep new output between the first Section and Finish,
// and escape data exactly once on its way in.
std::string ServiceReportHtml(const TServiceReport& R)
{
    const bool bDe = R.bGerman;
    TPage P(bDe);
    const std::string sTitle = std::string(bDe ? "Servicebericht " : "Service report ") + R.sCreated;
    P.Raw("<!DOCTYPE html>\n<html lang=\"");
    P.Raw(bDe ? "de" : "en");
    // The style is part of the page and nothing is loaded from elsewhere, so the file can be sent
    // alone. Class names used further down, such as w, r, valid and traffic, must match the rules
    // here.
    P.Raw("\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + HtmlEscape(sTitle) + "</title>\n<style>\n"
          "body{font-family:sans-serif;font-size:14px;margin:1.5em;color:#111}\n"
          "h1{font-size:1.4em}h2{font-size:1.15em;border-bottom:1px solid #999;margin-top:1.6em}\n"
          "table{border-collapse:collapse;margin:.4em 0}td,th{border:1px solid #bbb;padding:2px 6px;"
          "text-align:left;vertical-align:top}th{background:#eee}\n"
          "pre{background:#f6f6f6;border:1px solid #ddd;padding:6px;white-space:pre-wrap}\n"
          "#summary pre{background:#fffbe6;border-color:#e0c200}\n"
          ".invalid td{color:#b00000}.valid td{color:#006000}.w td{color:#0000c0}.r td{color:#b00000}\n"
          ".missing{color:#b00000}\n"
          // Long telegrams wrap inside their cells instead of widening the page.
          "table.traffic{table-layout:fixed;width:100%}table.traffic col.c1{width:12em}"
          "table.traffic col.c2{width:6em}table.traffic col.c3{width:4em}\n"
          ".t,.hex{font-family:monospace;font-size:12px;word-break:break-all;overflow-wrap:anywhere}\n"
          "</style>\n</head>\n<body>\n<h1>" +
          HtmlEscape(sTitle) + "</h1>\n");

    P.Section("summary", "Zusammenfassung (für das Ticket)", "Summary (for the ticket)");
    // Unescaped text goes in, as Pre does the escaping.
    P.Pre(ServiceReportSummary(R));

    if (!R.aMissing.empty()) {
        P.Section("missing", "Nicht erfasst", "Not collected");
        P.Raw("<ul class=\"missing\">\n");
        for (const std::string& m : R.aMissing) P.Raw("<li>" + E(m) + "</li>\n");
        P.Raw("</ul>\n");
    }

    P.Section("program", "Programm", "Program");
    P.Table({P.L("Eigenschaft", "Item"), P.L("Wert", "Value")});
    // The program's own details are only escaped, neither masked nor decoded, so they have to
    // arrive as UTF-8.
    P.Pair("Programm", "Program", HtmlEscape(R.Program.sName + " " + R.Program.sVersion));
    P.Pair("Build", "Build", HtmlEscape(R.Program.sBuild));
    P.Pair("Betriebssystem", "Operating system", HtmlEscape(R.Program.sOs));
    if (!R.Program.sQtVersion.empty()) P.Pair("Qt", "Qt", HtmlEscape(R.Program.sQtVersion));
    P.Pair("Sprache", "Language", HtmlEscape(R.Program.sLanguage));
    P.Pair("Erstellt", "Created", HtmlEscape(R.sCreated));
    P.EndTable();

    P.Section("ports", "Schnittstellen", "Ports");
    if (R.aPorts.empty()) {
        P.Para(P.L("Keine seriellen Schnittstellen gefunden.", "No serial ports found."));
    } else {
        P.Table({"COM", P.L("Gerätedatei", "Device path"), P.L("Adapter", "Adapter"),
                 P.L("Seriennummer", "Serial number"), "VID:PID", P.L("Treiber", "Driver")});
        // A port without a positive number gets an empty COM cell. The blank between manufacturer
        // and product is added only when a manufacturer is known, so the cell does not start with
        // one.
        for (const TPortInfo& p : R.aPorts)
            P.Row({p.iComNo > 0 ? "COM" + std::to_string(p.iComNo) : std::string(), E(p.sPath),
                   E(p.sManufacturer + (p.sManufacturer.empty() ? "" : " ") + p.sProduct), E(p.sSerialNumber),
                   E(p.sVidPid), E(p.sDriver)});
        P.EndTable();
    }

    P.Section("devices", "Gefundene Geräte", "Devices found");
    if (R.aDevices.empty()) {
        P.Para(P.L("Keine Geräte.", "No devices."));
    } else {
        P.Table({P.L("Typ", "Type"), P.L("Art.-Nr.", "Article no."), P.L("SW-Version", "Software"), "ID",
                 "Interpreter", P.L("Leitung", "Line"), P.L("Definitionsdatei", "Definition file"), "CRC-32"});
        for (const TReportDevice& d : R.aDevices) {
            const TAutoDetectDevPara& p = d.Details;
            P.Row({E(p.sName.str()), E(p.sArtNo.str()), E(p.sSW_Version.str()), E(p.sId.str()),
                   E(InterpreterText(p)), E(ReportLineText(p)),
                   d.sDefinitionFile.empty() ? HtmlEscape(P.L("keine", "none")) : E(d.sDefinitionFile),
                   HtmlEscape(d.sDefinitionCrc)});
        }
        P.EndTable();
    }

    if (R.Terminal) {
        const TReportTerminal& T = *R.Terminal;
        P.Section("terminal", "Gerät im Terminal", "Device in the terminal");
        P.Table({P.L("Eigenschaft", "Item"), P.L("Wert", "Value")});
        // DeviceLine has already masked and decoded its parts, so only escaping is left.
        P.Pair("Gerät", "Device", HtmlEscape(DeviceLine(T.Device, bDe)));
        P.Pair("Leitung", "Line", E(T.sLine));
        P.Pair("Definitionsdatei", "Definition file",
               T.Device.sDefinitionFile.empty() ? HtmlEscape(P.L("keine", "none"))
                                                : E(T.Device.sDefinitionFile + " (CRC-32 " + T.Device.sDefinitionCrc + ")"));
        P.EndTable();
        if (!T.aCommands.empty()) {
            P.Raw(std::string("<h3>") + P.L("Gesendete Befehle", "Commands sent") + "</h3>\n<ol>\n");
            // The order matters: masking has to see the command as typed, before ReportBytesText
            // rewrites control bytes and #. Escaping comes last, because characters such as & pass
            // through ReportBytesText unchanged.
            for (const std::string& c : T.aCommands) P.Raw("<li><code>" + HtmlEscape(ReportBytesText(MaskAccessCodes(c))) + "</code></li>\n");
            P.Raw("</ol>\n");
        }

        P.Section("traffic", "Datenverkehr", "Traffic");
        // Tells the reader that the recording does not reach back to the start, so a missing
        // exchange may simply be too old.
        if (T.uTrafficDropped)
            P.Para(std::to_string(T.uTrafficDropped) +
                   P.L(" ältere Blöcke sind nicht enthalten.", " older blocks are left out."));
        if (T.aTraffic.empty()) {
            P.Para(P.L("Kein Datenverkehr aufgezeichnet.", "No traffic recorded."));
        } else {
            // Written by hand because Table cannot add a class or column widths. The fixed layout
            // takes the widths of the first three columns from the style sheet and shares the rest
            // between text and hex.
            P.Raw("<table class=\"traffic\"><colgroup><col class=\"c1\"><col class=\"c2\"><col class=\"c3\"><col><col>"
                  "</colgroup><tr><th>" + HtmlEscape(P.L("Zeit", "Time")) + "</th><th>" +
                  HtmlEscape(P.L("Richtung", "Direction")) + "</th><th>Bytes</th><th>Text</th><th>Hex</th></tr>\n");
            for (const TReportTrafficBlock& b : T.aTraffic) {
                const bool bW = b.Direction == TIODataDirection::enWRITE;
                // The size cell counts these masked bytes, as traffic.txt does, so page and text
                // file show the same numbers.
                const std::string sBytes = MaskAccessCodes(b.sBytes);
                // Row does not escape, which lets the span tags through; the data inside them is
                // therefore escaped here.
                P.Row({HtmlEscape(b.sTime), HtmlEscape(bW ? P.L("gesendet", "sent") : P.L("empfangen", "received")),
                       std::to_string(sBytes.size()),
                       "<span class=\"t\">" + HtmlEscape(ReportBytesText(sBytes)) + "</span>",
                       "<span class=\"hex\">" + HtmlEscape(ReportBytesHex(sBytes)) + "</span>"},
                      bW ? "w" : "r");
            }
            P.EndTable();
        }

        // A device without values (the logger) has no such section; values that did not come are named in "missing".
        if (!T.aValues.empty()) {
            P.Section("values", "Messwerte", "Measured values");
            if (!T.sValuesTime.empty()) P.Para(std::string(P.L("Stand: ", "As of: ")) + T.sValuesTime);
            P.Table({P.L("Bezeichnung", "Name"), P.L("Wert", "Value"), P.L("Einheit / Status", "Unit / state"),
                     P.L("Gültig", "Valid")});
            // The row's class repeats the last column as a colour, so invalid values stand out in
            // a long table.
            for (const TReportValue& v : T.aValues)
                P.Row({E(v.sName), E(v.sValue), E(v.sUnit), HtmlEscape(v.bValid ? P.L("ja", "yes") : P.L("nein", "no"))},
                      v.bValid ? "valid" : "invalid");
            P.EndTable();
        }
        if (!T.sTrendCsv.empty()) {
            P.Section("trend", "Verlauf (CSV)", "Trend (CSV)");
            // Needs Txt first, because the stored CSV is neither masked nor decoded and Pre only
            // escapes.
            P.Pre(Txt(T.sTrendCsv));
        }
    }

    if (R.Logger) {
        const TReportLogger& L = *R.Logger;
        P.Section("logger", "Datenlogger", "Data logger");
        P.Table({P.L("Eigenschaft", "Item"), P.L("Wert", "Value")});
        P.Pair("HW-ID", "HW-ID", E(L.sHwId));
        P.Pair("Konfiguration", "Configuration", E(L.sConfigSource));
        if (!L.ConfigText.empty()) {
            char a[16];
            std::snprintf(a, sizeof a, "0x%04X", L.uConfigCrc);
            // Goes in without escaping, since the buffer holds just 0x and hex digits.
            P.Pair("CRC der Konfiguration", "Configuration CRC", a);
        }
        P.EndTable();
        P.Section("logger-state", "Loggerstatus", "Logger state");
        // An empty state is shown as not read; the section itself stays, so its absence cannot be
        // mistaken for a report without a logger.
        if (L.aState.empty()) {
            P.Para(P.L("Nicht gelesen.", "Not read."));
        } else {
            P.Table({"Name", P.L("Wert", "Value")});
            for (const auto& [sName, sValue] : L.aState) P.Row({E(sName), E(sValue)});
            P.EndTable();
        }
        P.Section("logger-diff", "Unterschiede zur letzten Sicherung", "Differences from the newest backup");
        // Three cases are kept apart: no backup to compare with, a backup without differences, and
        // a list of differences.
        if (L.sNewestBackup.empty()) {
            P.Para(P.L("Keine Sicherung dieses Loggers.", "No backup of this logger."));
        } else {
            P.Para(std::string(P.L("Sicherung: ", "Backup: ")) + Txt(L.sNewestBackup));
            if (L.aDiff.empty()) P.Para(P.L("Keine Unterschiede.", "No differences."));
            P.Raw("<ul>\n");
            for (const std::string& d : L.aDiff) P.Raw("<li>" + E(d) + "</li>\n");
            P.Raw("</ul>\n");
        }
        P.Section("logger-backups", "Sicherungen", "Backups");
        if (L.aBackups.empty()) P.Para(P.L("Keine.", "None."));
        P.Raw("<ul>\n");
        for (const std::string& b : L.aBackups) P.Raw("<li>" + E(b) + "</li>\n");
        P.Raw("</ul>\n");
        P.Section("logger-config", "Konfiguration", "Configuration");
        if (L.ConfigText.empty()) {
            P.Para(P.L("Keine Konfiguration.", "No configuration."));
        } else {
            std::string s;
            // The configuration is converted from Latin-1 directly instead of through Txt, so its
            // encoding is not judged line by line. Masking comes before the conversion, and Pre
            // escapes the finished text once.
            for (const std::string& l : L.ConfigText) s += Latin1ToUtf8(MaskAccessCodes(l)) + "\n";
            P.Pre(s);
        }
    }

    P.Section("definition-errors", "Fehlerprotokoll der Definitionsdateien", "Definition file error log");
    if (R.sDefinitionErrorLog.empty())
        P.Para(P.L("Keine Einträge.", "No entries."));
    else
        P.Pre(Txt(R.sDefinitionErrorLog));

    P.Section("run-log", "Protokoll dieses Programmlaufs", "Log of this run");
    if (R.aRunLog.empty())
        P.Para(P.L("Keine Einträge.", "No entries."));
    else
        P.Pre(ReportRunLogText(R));

    // Finish closes the last section, so it has to run before the closing body tag is added.
    std::string sPage = P.Finish();
    sPage += "</body>\n</html>\n";
    return sPage;
}

}  // namespace velmo
