// Telegram selection and the language-specific working copy of an interpreter settings record.
#include "devicedefs/Types.h"

#include "devicedefs/FormatEntries.h"

namespace velmo {

// Loads one telegram's formats and status bits into a settings record and builds the German or
// English working copy of that record. Both public copy functions run the same helper, which
// selects the telegram first, lets Modbus status bits override it, and copies the record last, so
// the copy carries the finished selection. An empty list in the matching telegram leaves the
// current one in place.
bool SelectTelegram(TInterpreterSettings& Settings, const std::vector<TVelmoTelegramm>& aTelegrams,
                    int32_t iTeleNo2Load)
{
    if (aTelegrams.empty()) return false;
    // Text without a usable number becomes -1, which ends the selection below unless iTeleNo2Load
    // supplies a number; 0 is a valid telegram number.
    int32_t iTeleNr = StrToIntDef(Settings.sTeleNrMomentanwerte, -1);
    if (iTeleNo2Load >= 0) iTeleNr = iTeleNo2Load;
    if (iTeleNr == -1) return false;
    for (const TVelmoTelegramm& Tele : aTelegrams) {
        if (Tele.iTeleNr != iTeleNr) continue;
        // Copy before assigning: aTelegrams may be a list of Settings itself.
        if (!Tele.aConfigInstValues.empty()) {
            std::vector<ShortStr> aFormats = Tele.aConfigInstValues;
            Settings.aConfigInstValues = std::move(aFormats);
        }
        if (!Tele.aConfigSensorStatus.empty()) {
            std::vector<TStatusConfig> aStatus = Tele.aConfigSensorStatus;
            Settings.aConfigSensorStatus = std::move(aStatus);
        }
        // The first match wins; a later telegram with the same number is not looked at.
        return true;
    }
    return false;
}

namespace {

void CopyInterpreterSettings(TInterpreterSettings* pSettings, const TInterpreterName& sInterpreter,
                             TInterpreterSettings* pIntSettings4Terminal, int32_t iTeleNo2Load, bool bEnglish)
{
    if (!pSettings) return;
    SelectTelegram(*pSettings, bEnglish ? pSettings->aConfigTeleValues_ENG : pSettings->aConfigTeleValues,
                   iTeleNo2Load);

    const auto& aModbusStatus =
        bEnglish ? pSettings->ModbusRTU.aConfigSensorStatus_ENG : pSettings->ModbusRTU.aConfigSensorStatus;
    // Must follow SelectTelegram, because for Modbus these bits replace the ones the telegram
    // brought.
    if (sInterpreter.IsModbus() && !aModbusStatus.empty())
        pSettings->aConfigSensorStatus = aModbusStatus;

    if (!pIntSettings4Terminal) return;
    // Both pointers may name the same record, which then needs no copy.
    if (pIntSettings4Terminal != pSettings) *pIntSettings4Terminal = *pSettings;
    // The register table is swapped in the receiving record, so pSettings keeps its own
    // aRegisterDef unless both pointers are the same.
    if (bEnglish && !pIntSettings4Terminal->ModbusRTU.aRegisterDef_ENG.empty())
        pIntSettings4Terminal->ModbusRTU.aRegisterDef = pIntSettings4Terminal->ModbusRTU.aRegisterDef_ENG;
}

}  // namespace

void CopyInterpreterSettings_DEU(TInterpreterSettings* pSettings, const TInterpreterName& sInterpreter,
                                 TInterpreterSettings* pIntSettings4Terminal, int32_t iTeleNo2Load)
{
    CopyInterpreterSettings(pSettings, sInterpreter, pIntSettings4Terminal, iTeleNo2Load, false);
}

void CopyInterpreterSettings_ENG(TInterpreterSettings* pSettings, const TInterpreterName& sInterpreter,
                                 TInterpreterSettings* pIntSettings4Terminal, int32_t iTeleNo2Load)
{
    CopyInterpreterSettings(pSettings, sInterpreter, pIntSettings4Terminal, iTeleNo2Load, true);
}

void Cleanup_InterpreterSettings(TInterpreterSettings* IntSettings)
{
    if (!IntSettings) return;
    IntSettings->aConfigInstValues.clear();
    IntSettings->aConfigInstValuesEnable.clear();
    // Both language lists are emptied the same way; the lists inside ModbusRTU stay filled.
    for (auto* pList : {&IntSettings->aConfigTeleValues, &IntSettings->aConfigTeleValues_ENG}) {
        for (TVelmoTelegramm& Tele : *pList) {
            Tele.aConfigInstValues.clear();
            Tele.aConfigSensorStatus.clear();
        }
        pList->clear();
    }
    IntSettings->aConfigExtraDBaseCols.clear();
    IntSettings->aConfigCmds.clear();
    IntSettings->aConfigCmds_ENG.clear();
    IntSettings->aConfigSensorStatus.clear();
}

}  // namespace velmo
