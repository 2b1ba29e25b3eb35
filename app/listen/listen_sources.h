#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "api/window_types.h"
#include "app/listen/listen_source.h"

namespace kelvra::app::listen {

// The listen-source picker: its labels and how a saved key finds its row.
// A source list always starts with Off. Pure functions; any thread.

// The Chinese label; also the sort key of the application rows.
std::string listen_source_label_zh(const ListenSource& source);

// The label in the interface language. `meeting_bus_ready` only changes the
// meeting bus's label (recommended or not ready).
std::string listen_source_label(const ListenSource& source, bool english, bool meeting_bus_ready);

// The picker's labels, one per source.
api::TextList source_option_rows(std::span<const ListenSource> sources, bool english, bool meeting_bus_ready);

// Off, the meeting bus when it is present, whole-system audio, then `apps`
// in their order.
std::vector<ListenSource> listen_sources_with(std::vector<ListenApp> apps, bool meeting_bus_present);

// The row that the saved setting selects. A setting no row has (an
// executable compared byte for byte) is kept visible when it names
// something: an application is appended as `captured` when that is the
// application a running capture takes now (the list may have left it out:
// a second copy started), else as missing, marked as running several times
// when its lower-cased executable is among `repeated_exes`; system audio
// and the meeting bus append their source; the new last row is selected.
// Anything else selects the meeting bus, else system audio, else row 0.
std::size_t listen_source_index(std::vector<ListenSource>& sources, const store::ListenSourceSetting& saved,
                                std::span<const std::string> repeated_exes = {},
                                const ListenSource* captured = nullptr);

// The rows after a new list of the applications (`apps`, with the
// executables it left out as running several times): the rows that are not
// applications keep their order, the new applications follow, and the
// saved setting selects its row as listen_source_index does; a missing
// application keeps the name the rows knew it by. The selected row.
std::size_t replace_listed_apps(std::vector<ListenSource>& sources, std::vector<ListenApp> apps,
                                std::span<const std::string> repeated_exes, const store::ListenSourceSetting& saved,
                                const ListenSource* captured = nullptr);

// Puts `source` directly after Off. `sources` must not be empty.
void insert_after_off(std::vector<ListenSource>& sources, ListenSource source);

}  // namespace kelvra::app::listen
