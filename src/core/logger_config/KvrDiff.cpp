// Field difference of two logger configurations and the completeness check of a configuration text.
#include "logger_config/KvrDiff.h"

#include <cstdio>
#include <set>

#include "devicedefs/Encoding.h"
#include "logger_config/KvrLists.h"

namespace velmo {

namespace {

std::string Upper(std::string_view s)
{
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return u;
}

// Display text: ISO 8859-1 to UTF-8, control bytes as \xNN.
std::string Shown(std::string_view s)
{
    std::string t;
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            t += buf;
        } else {
            t.push_back(c);
        }
    }
    return Latin1ToUtf8(t);
}

void DiffRecord(std::vector<TKvrDiffEntry>& out, const std::string& sRecord, const std::string& sLabel, bool bOld,
                bool bNew, const TKvrFields& Old, const TKvrFields& New)
{
    if (!bOld && !bNew) return;
    if (bOld != bNew) {
        out.push_back({bNew ? TKvrDiffKind::enAdded : TKvrDiffKind::enRemoved, sRecord, sLabel, {}, {}, {}});
        return;
    }
    // Both lists come from the same field writer, so they hold the same keys in the same order.
    for (size_t i = 0; i < Old.size() && i < New.size(); ++i)
        if (Old[i].sValue != New[i].sValue)
            out.push_back({TKvrDiffKind::enChanged, sRecord, sLabel, std::string(New[i].sKey), Old[i].sValue,
                           New[i].sValue});
}

std::vector<std::string> KeysOf(const TKvrFields& f)
{
    std::vector<std::string> keys;
    for (const TKvrField& x : f) keys.emplace_back(x.sKey);
    return keys;
}

bool ParseIndex(std::string_view s, int iMax, int& i)
{
    if (s.empty() || s.size() > 3) return false;
    i = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        i = i * 10 + (c - '0');
    }
    return i < iMax;
}

}  // namespace

std::vector<TKvrDiffEntry> KvrDiff(const TKvrConfig& OldCfg, const TKvrConfig& NewCfg)
{
    // Archive numbers follow from the channels; both sides get them as a write would send them.
    TKvrConfig Old = OldCfg, New = NewCfg;
    AssignArchiveNumbers(Old.Channels.data());
    AssignArchiveNumbers(New.Channels.data());
    std::vector<TKvrDiffEntry> out;
    for (int n = 0; n < MAX_NUM_DEVICES; ++n) {
        const DeviceDesc_t& a = Old.Devices[static_cast<size_t>(n)];
        const DeviceDesc_t& b = New.Devices[static_cast<size_t>(n)];
        const bool bB = KvrDeviceInUse(b);
        DiffRecord(out, std::string(strSECTION_DEVICE_DESC) + std::to_string(n), GetDescStr(bB ? &b : &a, false),
                   KvrDeviceInUse(a), bB, KvrDeviceFields(a), KvrDeviceFields(b));
    }
    for (int n = 0; n < MAX_NUM_CHANNELS; ++n) {
        const ChannelDesc_t& a = Old.Channels[static_cast<size_t>(n)];
        const ChannelDesc_t& b = New.Channels[static_cast<size_t>(n)];
        const bool bB = KvrChannelInUse(b);
        DiffRecord(out, std::string(strSECTION_CHANNEL_DESC) + std::to_string(n), GetChName_ger(bB ? &b : &a),
                   KvrChannelInUse(a), bB, KvrChannelFields(a), KvrChannelFields(b));
    }
    DiffRecord(out, std::string(strSECTION_GENERAL_SETTINGS), {}, true, true, KvrGeneralFields(Old.General),
               KvrGeneralFields(New.General));
    return out;
}

std::string FormatKvrDiffEntry(const TKvrDiffEntry& e)
{
    std::string s = e.sRecord;
    if (!e.sLabel.empty()) s += " (" + Shown(e.sLabel) + ")";
    switch (e.Kind) {
    case TKvrDiffKind::enAdded: return s + ": added";
    case TKvrDiffKind::enRemoved: return s + ": removed";
    case TKvrDiffKind::enChanged: break;
    }
    return s + " " + e.sKey + ": " + Shown(e.sOld) + " -> " + Shown(e.sNew);
}

std::vector<std::string> DecodeCompleteKvrConfig(const TKvrLines& lines, TKvrConfig& Cfg)
{
    Cfg = TKvrConfig{};
    DeInitDevDescList(Cfg.Devices.data());
    DeInitChDescList(Cfg.Channels.data());
    std::string sText;
    for (const auto& l : lines) sText += l + "\r\n";
    std::vector<std::string> missing;
    const std::vector<TKvrSectionKeys> sections = ParseKvrCfgSections(sText);
    if (sections.empty()) {
        missing.push_back("no configuration sections");
        return missing;
    }
    const std::vector<std::string> aDevKeys = KeysOf(KvrDeviceFields(DeviceDesc_t{}));
    const std::vector<std::string> aChKeys = KeysOf(KvrChannelFields(ChannelDesc_t{}));
    const std::vector<std::string> aGenKeys = KeysOf(KvrGeneralFields(tKVR_GeneralSettings{}));
    bool bGeneral = false;
    for (const TKvrSectionKeys& s : sections) {
        const std::string sUp = Upper(s.sName);
        const std::vector<std::string>* pKeys = nullptr;
        int i = 0;
        if (sUp == Upper(strSECTION_GENERAL_SETTINGS)) {
            pKeys = &aGenKeys;
            bGeneral = true;
        } else if (sUp.rfind("DEVICE", 0) == 0 && ParseIndex(std::string_view(sUp).substr(6), MAX_NUM_DEVICES, i)) {
            pKeys = &aDevKeys;
        } else if (sUp.rfind("CHANNEL", 0) == 0 &&
                   ParseIndex(std::string_view(sUp).substr(7), MAX_NUM_CHANNELS, i)) {
            pKeys = &aChKeys;
        } else {
            missing.push_back("[" + Shown(s.sName) + "] is no configuration section");
            continue;
        }
        std::set<std::string> have;
        for (const std::string& k : s.keys) have.insert(Upper(k));
        std::string sLacks;
        for (const std::string& k : *pKeys)
            if (!have.count(Upper(k))) sLacks += (sLacks.empty() ? "" : ", ") + k;
        if (!sLacks.empty()) missing.push_back("[" + Shown(s.sName) + "] lacks " + sLacks);
    }
    if (!bGeneral) missing.push_back("no [" + std::string(strSECTION_GENERAL_SETTINGS) + "] section");
    for (std::string& f : CheckKvrCfgValues(sText)) missing.push_back(std::move(f));
    GetDevChaDescListsFromIniString(Cfg.Devices.data(), Cfg.Channels.data(), sText, &Cfg.General);
    for (int n = 0; n < MAX_NUM_CHANNELS; ++n) {
        const ChannelDesc_t& c = Cfg.Channels[static_cast<size_t>(n)];
        if (!KvrChannelInUse(c)) continue;
        if (c.uDevDescIndex < MAX_NUM_DEVICES && KvrDeviceInUse(Cfg.Devices[c.uDevDescIndex])) continue;
        missing.push_back("[" + std::string(strSECTION_CHANNEL_DESC) + std::to_string(n) + "] refers to [" +
                          std::string(strSECTION_DEVICE_DESC) + std::to_string(c.uDevDescIndex) +
                          "], which is missing");
    }
    return missing;
}

std::string KvrCfgControlByteField(const TKvrLines& lines)
{
    std::string sSection;
    for (const std::string& l : lines) {
        if (!l.empty() && l.front() == '[') {
            sSection = l;
            continue;
        }
        for (char c : l) {
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x20 && u != 0x7F) continue;
            const size_t uEq = l.find('=');
            return Shown(sSection) + " " + Shown(l.substr(0, uEq == std::string::npos ? l.size() : uEq));
        }
    }
    return {};
}

}  // namespace velmo
