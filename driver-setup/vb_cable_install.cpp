/*
 * Finds the cable definition among the package's in-memory bytes, parses it and hands the cable to
 * load_cable. A missing or unparsable definition returns before the server is used.
 */
#include "driver-setup/vb_cable_install.h"

#include <fmt/format.h>

#include "audio-routing/cable_definition.h"
#include "audio-routing/cable_loading.h"

namespace kelvra::driver_setup {

Result<CableDefinition> vb_cable_definition(const VerifiedPackage& package) {
  const auto definition_bytes = package.files.find(cable_definition_file);
  if (definition_bytes == package.files.end()) {
    return fail(ErrorKind::InvalidInput, fmt::format("read signed INF: missing {}", cable_definition_file));
  }
  auto cable = parse_cable_definition(definition_bytes->second);
  // Only the parser's text is kept; its error kind is replaced by InvalidInput.
  if (!cable) return fail(ErrorKind::InvalidInput, "read signed INF: " + cable.error().user_text);
  return cable;
}

Result<bool> install_vb_cable(const VerifiedPackage& package, const platform::PulseClient& server) {
  auto cable = vb_cable_definition(package);
  if (!cable) return fail(std::move(cable.error()));
  return load_cable(*cable, server, unhealthy_cable_text);
}

}  // namespace kelvra::driver_setup
