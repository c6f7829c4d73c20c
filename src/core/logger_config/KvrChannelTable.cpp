// Channel table document: rows from the working copy, flat ODF and HTML text.
#include "logger_config/KvrChannelTable.h"

#include <cstdio>

#include "devicedefs/Encoding.h"
#include "devicedefs/SafeFile.h"

namespace velmo {

namespace {

// Both document writers pass every cell text through here, so "A<B & C" arrives as "A&lt;B &amp;
// C". It works byte by byte, which keeps UTF-8 intact because the bytes of a multi-byte character
// are all 0x80 or above and match none of the cases.
std::string XmlEscape(const std::string& s)
{
    std::string r;
    r.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '&': r += "&amp;"; break;
        case '<': r += "&lt;"; break;
        case '>': r += "&gt;"; break;
        case '"': r += "&quot;"; break;
        case '\'': r += "&apos;"; break;
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would then be negative,
        // count as below 0x20 and turn into a space. Tab is the one control character kept; a line
        // break becomes a space.
        default:
            // Control characters are not allowed in XML text; the names come from the logger.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t') r += ' ';
            else r += c;
        }
    }
    return r;
}

}  // namespace

// Reads MAX_NUM_CHANNELS entries without a stop mark, so pChList must point to a full channel
// list. bGerman picks the name and unit only; the interval texts come from the same tables for
// both languages.
std::vector<TKvrChannelTableRow> KvrChannelTableRows(const ChannelDesc_t* pChList, bool bGerman)
{
    std::vector<TKvrChannelTableRow> rows;
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i) {
        const ChannelDesc_t& ch = pChList[i];
        // Skips an unused entry instead of ending the loop, so channels behind a gap still get
        // their row.
        if (ch.uChType == 0) continue;
        TKvrChannelTableRow r;
        // The records hold ISO 8859-1. Converting here means the rows are UTF-8, the encoding that
        // both documents declare in their heads.
        r.sName = Latin1ToUtf8(bGerman ? GetChName_ger(&ch) : GetChName_eng(&ch));
        r.sUnit = Latin1ToUtf8(bGerman ? GetChUnit_ger(&ch) : GetChUnit_eng(&ch));
        r.sMeasInterval = std::string(KvrTableText(TMeasTimeInterval_str, ch.uMeasInt));
        r.sCalcInterval = std::string(KvrTableText(TStoreTimeInterval_str, ch.uCalcInt));
        rows.push_back(std::move(r));
    }
    return rows;
}

// Builds the document front to back in one string: declarations and styles, heading and intro,
// header row, one table row per entry. An empty list still gives a complete document whose table
// has only its header row.
std::string KvrChannelTableFodt(const std::vector<TKvrChannelTableRow>& rows)
{
    // The style names defined here (Tab, Head, Cell, PHead, PCell) are used by name in the table
    // below, so a renaming has to be made in both places. The text ends with office:body and
    // office:text still open; the last append closes them.
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"\n"
        " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\"\n"
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"\n"
        " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"\n"
        " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\"\n"
        " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\"\n"
        " office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
        "<office:font-face-decls><style:font-face style:name=\"Arial\" svg:font-family=\"Arial\"/>"
        "</office:font-face-decls>\n"
        "<office:styles>\n"
        "<style:style style:name=\"Standard\" style:family=\"paragraph\">"
        "<style:text-properties style:font-name=\"Arial\" fo:font-size=\"12pt\" fo:color=\"#000000\"/></style:style>\n"
        "<style:style style:name=\"Heading_20_1\" style:display-name=\"Heading 1\" style:family=\"paragraph\""
        " style:parent-style-name=\"Standard\" style:default-outline-level=\"1\">"
        "<style:paragraph-properties fo:margin-top=\"0.42cm\" fo:margin-bottom=\"0.21cm\"/>"
        "<style:text-properties fo:font-size=\"16pt\" fo:font-weight=\"bold\"/></style:style>\n"
        "</office:styles>\n"
        "<office:automatic-styles>\n"
        "<style:style style:name=\"Tab\" style:family=\"table\"><style:table-properties style:width=\"17cm\""
        " table:align=\"left\"/></style:style>\n"
        "<style:style style:name=\"Head\" style:family=\"table-cell\"><style:table-cell-properties"
        " fo:background-color=\"#d9d9d9\" fo:padding=\"0.1cm\" fo:border=\"0.5pt solid #000000\"/></style:style>\n"
        "<style:style style:name=\"Cell\" style:family=\"table-cell\"><style:table-cell-properties"
        " fo:padding=\"0.1cm\" fo:border=\"0.5pt solid #000000\"/></style:style>\n"
        "<style:style style:name=\"PHead\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
        "<style:text-properties fo:font-size=\"10pt\" fo:font-weight=\"bold\"/></style:style>\n"
        "<style:style style:name=\"PCell\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
        "<style:text-properties fo:font-size=\"10pt\" fo:font-weight=\"normal\"/></style:style>\n"
        "</office:automatic-styles>\n"
        "<office:body><office:text>\n";
    s += std::string("<text:h text:style-name=\"Heading_20_1\" text:outline-level=\"1\">") +
         KVR_CHANNEL_TABLE_HEADING + "</text:h>\n";
    s += std::string("<text:p text:style-name=\"Standard\">") + KVR_CHANNEL_TABLE_INTRO + "</text:p>\n";
    // The repeat count has to agree with the four cells that Row writes and with the number of
    // column captions.
    s += "<table:table table:name=\"Messwerte\" table:style-name=\"Tab\">\n"
         "<table:table-column table:number-columns-repeated=\"4\"/>\n";
    // Appends one table row to s; a must point to four strings. The header flag switches the cell
    // style and the paragraph style together, since the grey background belongs to the cell and
    // the bold type to the paragraph.
    auto Row = [&s](const std::string* a, bool bHead) {
        s += "<table:table-row>";
        for (int i = 0; i < 4; ++i)
            s += std::string("<table:table-cell table:style-name=\"") + (bHead ? "Head" : "Cell") +
                 "\" office:value-type=\"string\"><text:p text:style-name=\"" + (bHead ? "PHead" : "PCell") + "\">" +
                 XmlEscape(a[i]) + "</text:p></table:table-cell>";
        s += "</table:table-row>\n";
    };
    const std::string aHead[4] = {KVR_CHANNEL_TABLE_COLUMNS[0], KVR_CHANNEL_TABLE_COLUMNS[1],
                                  KVR_CHANNEL_TABLE_COLUMNS[2], KVR_CHANNEL_TABLE_COLUMNS[3]};
    // Rows inside this element are the table's header, which a word processor repeats at the top
    // of each page the table runs onto.
    s += "<table:table-header-rows>";
    Row(aHead, true);
    s += "</table:table-header-rows>\n";
    for (const auto& r : rows) {
        // The order of the fields is the order of the columns and must follow
        // KVR_CHANNEL_TABLE_COLUMNS.
        const std::string a[4] = {r.sName, r.sUnit, r.sMeasInterval, r.sCalcInterval};
        Row(a, false);
    }
    s += "</table:table>\n</office:text></office:body>\n</office:document>\n";
    return s;
}

// Carries its style sheet in the head, so the page needs no second file. The heading, intro and
// column captions go in unescaped, and so must stay free of markup characters; the row texts are
// escaped.
std::string KvrChannelTableHtml(const std::vector<TKvrChannelTableRow>& rows)
{
    std::string s = "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    s += KVR_CHANNEL_TABLE_HEADING;
    s += "</title>\n<style>\nbody { font-family: Arial, sans-serif; font-size: 12pt; color: #000; }\n"
         "table { border-collapse: collapse; font-size: 10pt; }\n"
         "th, td { border: 1px solid #000; padding: 2px 6px; text-align: left; }\n"
         "th { background: #d9d9d9; font-weight: bold; }\n</style>\n</head>\n<body>\n";
    s += std::string("<h1>") + KVR_CHANNEL_TABLE_HEADING + "</h1>\n<p>" + KVR_CHANNEL_TABLE_INTRO + "</p>\n";
    s += "<table>\n<tr>";
    // The header follows the length of the caption array, while the rows below name their four
    // fields one by one. A further column therefore needs a change in both.
    for (const char* c : KVR_CHANNEL_TABLE_COLUMNS) s += std::string("<th>") + c + "</th>";
    s += "</tr>\n";
    for (const auto& r : rows)
        s += "<tr><td>" + XmlEscape(r.sName) + "</td><td>" + XmlEscape(r.sUnit) + "</td><td>" +
             XmlEscape(r.sMeasInterval) + "</td><td>" + XmlEscape(r.sCalcInterval) + "</td></tr>\n";
    s += "</table>\n</body>\n</html>\n";
    return s;
}

int WriteKvrChannelTable(const std::string& sBaseName, const std::vector<TKvrChannelTableRow>& rows)
{
    // Both files are attempted before the results are combined, so a failure of the first does not
    // keep the second from being written. After -1 one of the two may therefore be new.
    const int a = WriteFileSafely(sBaseName + ".fodt", KvrChannelTableFodt(rows)) ? 0 : -1;
    const int b = WriteFileSafely(sBaseName + ".html", KvrChannelTableHtml(rows)) ? 0 : -1;
    return a == 0 && b == 0 ? 0 : -1;
}

}  // namespace velmo
