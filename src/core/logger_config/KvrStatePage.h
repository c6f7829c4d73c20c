// What the configuration window's logger pages show about the connection: whether the logger buttons can act, and
// whether the state on the state page is the logger's state now or one left from an earlier connection.
// Owned by the logger configuration subsystem; the window maps the answer onto its buttons and grid.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

struct TKvrStatePageView {
    bool bLoggerActions = false;  // the buttons that talk to the logger can act
    bool bStateShown = false;     // the grid holds a state
    bool bStateOld = false;       // ... that was not read over this connection (shown greyed, with a note)
    std::vector<std::string> aNotes;  // German, UTF-8, one line each; the window translates them
};

inline constexpr std::string_view KVR_NOTE_NO_LOGGER =
    "Kein Logger verbunden: die Befehle an den Logger sind gesperrt.";
inline constexpr std::string_view KVR_NOTE_OLD_STATE = "Stand einer fr\u00FCheren Verbindung, gelesen ";

// bConnected: the window's port is open; bStateRead: a state was read at all (sReadAt: when, "dd.MM.yyyy hh:mm:ss");
// bReadNow: it was read over the connection open now.
TKvrStatePageView KvrStatePageView(bool bConnected, bool bStateRead, bool bReadNow, const std::string& sReadAt);

// Names of the logger's state lines as it sends them (German); the window shows them in the active language.
inline constexpr std::array<std::string_view, 8> KVR_STATE_NAMES = {
    "Station", "HW-ID", "SW-Version", "Datum", "Uhrzeit", "Speicherung", "Speicherbelegung", "Versorgung"};

}  // namespace velmo
