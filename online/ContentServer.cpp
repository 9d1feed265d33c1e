/*
 * Splits configured addresses into scheme, user information, host part and rest. From the profile
 * it builds the content server's URLs and the download credentials. Split parses by plain string
 * search, and HostNameOf and BaseAddressOf each take the parts they need from it.
 */
#include "online/ContentServer.h"

#include "app/Settings.h"
#include "online/HttpDownloader.h"

namespace online {
namespace {

struct AddressParts {
    std::string scheme;  // with "://", or empty
    std::string userInfo;
    std::string authority;  // host and port
    std::string rest;       // path, query and fragment
};

AddressParts Split(const std::string& address) {
    AddressParts p;
    std::string s = address;
    auto schemeEnd = s.find("://");
    if (schemeEnd != std::string::npos) {
        p.scheme = s.substr(0, schemeEnd + 3);
        s = s.substr(schemeEnd + 3);
    }
    // The host part ends at the first "/", "?" or "#"; without any of them, the whole remainder is
    // the host part and rest stays empty.
    auto slash = s.find_first_of("/?#");
    std::string authority = s.substr(0, slash);
    p.rest = slash == std::string::npos ? std::string() : s.substr(slash);
    // rfind takes the last "@", so "a@b@host" gives user information "a@b" and host part "host".
    auto at = authority.rfind('@');
    if (at != std::string::npos) {
        p.userInfo = authority.substr(0, at);
        authority = authority.substr(at + 1);
    }
    p.authority = authority;
    return p;
}

}  // namespace

std::string HostNameOf(const std::string& address) {
    std::string authority = Split(address).authority;
    if (!authority.empty() && authority[0] == '[') {
        auto close = authority.find(']');
        // A bracketed IPv6 host loses its brackets but keeps its inner colons; without a "]",
        // everything after "[" is taken.
        return authority.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    // Otherwise anything from the first ":" on, the port, is cut off.
    return authority.substr(0, authority.find(':'));
}

std::string BaseAddressOf(const std::string& address) {
    AddressParts p = Split(address);
    std::string base = p.scheme + p.authority + p.rest;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::string ContentServerAddress() { return BaseAddressOf(settings::Read(settings::kContentServer)); }

std::string ContentUrl(const std::string& path) { return ContentServerAddress() + path; }

std::string BrandPageUrl() {
    // Unlike ContentServerAddress, this uses the configured text as it is, user information
    // included, and removes only trailing slashes.
    std::string base = settings::Read(settings::kContentServer);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/index.html";
}

void ConfigureDownloader(HttpDownloader& downloader) {
    downloader.SetUserName(HostNameOf(settings::Read(settings::kContentServer)));
    downloader.SetPassword(settings::Read(settings::kContentCredential));
}

}  // namespace online
