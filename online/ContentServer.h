#pragma once
// Where the content server is and how to authenticate with it: both come from the
// profile, with the built-in address and credential as defaults.
#include <string>

namespace online {

class HttpDownloader;

inline constexpr const char* kHoroscopePath = "/Deskly/horoscpe.xml";
inline constexpr const char* kTickerPath = "/Deskly/Ticker.txt";
inline constexpr const char* kPuzzlePicturePath1 = "/Deskly/PuzzleDefaultPic_01.jpg";
inline constexpr const char* kPuzzlePicturePath2 = "/Deskly/PuzzleDefaultPic_02.jpg";

// The host name part of an address ("http://host:8080/x" gives "host"; "[::1]" gives "::1").
std::string HostNameOf(const std::string& address);
// The address without user information and without trailing slashes.
std::string BaseAddressOf(const std::string& address);

// The configured base address, e.g. "http://content.lumo-deskly.example".
std::string ContentServerAddress();
// The configured base address followed by `path` ("/Deskly/Ticker.txt").
std::string ContentUrl(const std::string& path);
// The brand's web page on the content server's site.
std::string BrandPageUrl();
// User name = the server's host name, password = the configured credential.
void ConfigureDownloader(HttpDownloader& downloader);

}  // namespace online
