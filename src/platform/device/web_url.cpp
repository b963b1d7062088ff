/*
 * Decides whether an address may go to the opener, narrowing from the whole text to its parts:
 * forbidden bytes, then the scheme, then the host. The first check that fails gives its reason
 * through Refuse and ends the search.
 */
#include "platform/device/url_opener.hpp"

#include <string>

namespace engine {

namespace {

bool Refuse(std::string* problem, std::string why) {
    if (problem) *problem = std::move(why);
    return false;
}

// Only `a` is folded to lower case, so `b` must already be lower case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

}  // namespace

bool IsWebUrl(std::string_view url, std::string* problem) {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not compare as negative and count
    // as control characters.
    for (unsigned char c : url) {
        if (c == ' ') return Refuse(problem, "it contains a space");
        if (c < 0x20 || c == 0x7f) return Refuse(problem, "it contains a control character");
    }
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return Refuse(problem, "it has no scheme; only http and https are opened");
    const std::string_view scheme = url.substr(0, colon);
    if (!EqualsIgnoringCase(scheme, "http") && !EqualsIgnoringCase(scheme, "https"))
        return Refuse(problem, "the scheme '" + std::string(scheme) + "' is not http or https");
    if (url.substr(colon + 1, 2) != "//") return Refuse(problem, "the scheme is not followed by //");
    // The check above proved that two characters follow the colon, so this start is never past the
    // end.
    const std::string_view rest = url.substr(colon + 3);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // User information ends at the last @: "user@host:80" leaves "host:80", and the port cut below
    // leaves "host".
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    std::string_view host = authority;
    if (!host.empty() && host.front() == '[') {
        // A bracketed IPv6 host contains colons, so it is cut after the bracket: "[::1]:80" gives
        // "[::1]".
        host = host.substr(0, host.find(']') == std::string_view::npos ? host.size() : host.find(']') + 1);
    } else if (const auto port = host.find(':'); port != std::string_view::npos) {
        host = host.substr(0, port);
    }
    if (host.empty() || host == "[]") return Refuse(problem, "it has no host");
    return true;
}

}  // namespace engine
