/*
 * Turns a numeric status code into text from a constant table. http_status_line builds on
 * http_reason_phrase and puts in a placeholder where that finds nothing, so it has text for any
 * number. Nothing here is ever modified, so both can be called from several threads at once.
 */
#include "net/http_status.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kelvra::net {
namespace {

// RFC 9110 section 15, in code order (codes of later RFCs, such as 429, are not here); our own table so the wording never
// depends on a library's.
constexpr std::array<std::pair<unsigned, std::string_view>, 44> phrases{{
    {100, "Continue"},
    {101, "Switching Protocols"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Content Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Content"},
    {426, "Upgrade Required"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
}};

}  // namespace

std::optional<std::string_view> http_reason_phrase(unsigned status) {
  // The codes have gaps (305 is followed by 307), so a row is searched for by its code and not
  // indexed by it.
  const auto found = std::find_if(phrases.begin(), phrases.end(), [&](const auto& row) { return row.first == status; });
  if (found == phrases.end()) return std::nullopt;
  // The view points at a string literal, so it stays valid for the whole run.
  return found->second;
}

std::string http_status_line(unsigned status) {
  // 429 has no row and gives "429 <unknown status code>".
  return std::to_string(status) + " " + std::string(http_reason_phrase(status).value_or("<unknown status code>"));
}

}  // namespace kelvra::net
