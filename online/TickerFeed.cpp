#include "online/TickerFeed.h"

#include "app/Settings.h"
#include "app/Translator.h"
#include "online/ContentServer.h"
#include "online/HttpDownloader.h"
#include "platform/AtomicFile.h"
#include "platform/OleDateTime.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace online {
namespace {

constexpr const char* kNoNews = "The server's answer holds no news.";
constexpr const char* kNotText = "The server's answer is not a news text.";

// Longer than any headline or link a person writes: such a field is not news.
constexpr std::size_t kMaxHeadlineBytes = 1024;
constexpr std::size_t kMaxLinkBytes = 2048;

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    std::string out;
    std::size_t start = 0;
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out += to;
        start = at + from.size();
    }
    out.append(text, start, std::string::npos);
    text.swap(out);
}

// Field k of text split at separator; a walk past the end gives an empty field.
std::string Field(const std::string& text, const std::string& separator, std::size_t k) {
    std::size_t pos = 0;
    for (std::size_t i = 0;; ++i) {
        if (pos > text.size()) return std::string();
        auto at = text.find(separator, pos);
        std::size_t end = at == std::string::npos ? text.size() : at;
        if (i == k) return text.substr(pos, end - pos);
        pos = at == std::string::npos ? text.size() + 1 : at + separator.size();
    }
}

std::string UpToFirstZero(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

// Length of a valid UTF-8 sequence of two or more bytes at i, with its code point, or 0.
std::size_t Utf8Sequence(std::string_view s, std::size_t i, char32_t& cp) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// Text in the feed's encoding: Windows-1252, where a valid UTF-8 run stands for itself.
// No control character but tab, CR and LF, and no byte Windows-1252 leaves undefined.
bool IsFeedText(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) return false;
            ++i;
            continue;
        }
        char32_t cp = 0;
        if (std::size_t n = Utf8Sequence(text, i, cp)) {
            if (cp < 0xA0) return false;  // a C1 control
            i += n;
            continue;
        }
        if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) return false;
        ++i;
    }
    return true;
}

bool FieldsWithinBounds(const organiser::XML2_Element& root) {
    for (int i = 0; i < root.childCount(); ++i) {
        const organiser::XML2_Element* e = root.childAt(i);
        const std::string_view* headline = e->getAttribute("shortMsg");
        const std::string_view* link = e->getAttribute("URL");
        if ((headline && headline->size() > kMaxHeadlineBytes) || (link && link->size() > kMaxLinkBytes)) return false;
    }
    return true;
}

bool ContainsHtmlTag(const std::string& record) {
    static constexpr std::string_view kTag = "<html";
    auto it = std::search(record.begin(), record.end(), kTag.begin(), kTag.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    if (it == record.end()) return false;
    auto after = it + static_cast<std::ptrdiff_t>(kTag.size());
    return after == record.end() || *after == '>' || std::isspace(static_cast<unsigned char>(*after));
}

void RegisterPairs() {
    static std::once_flag once;
    std::call_once(once, [] {
        app::AddPairUtf8(kNoNews, "Die Antwort des Servers enth\xC3\xA4lt keine Nachrichten.@");
        app::AddPairUtf8(kNotText, "Die Antwort des Servers ist kein Nachrichtentext.@");
    });
}

}  // namespace

void ScrambleBytes(char* buffer, std::size_t length) {
    const std::size_t keyLength = std::strlen(kScrambleKey);
    for (std::size_t i = 0; i < length; ++i)
        for (std::size_t k = 0; k < keyLength; ++k) buffer[i] = static_cast<char>(buffer[i] ^ kScrambleKey[k]);
}

std::unique_ptr<organiser::XML2_Element> ParseTickerText(const std::string& input) {
    auto root = std::make_unique<organiser::XML2_Element>("F1_TICKER_DATA");
    // Decoded from the feed's encoding into UTF-8 here, once.
    std::string text = platform::FeedTextToUtf8(input);
    ReplaceAll(text, ";;;\r\n", ";;;");
    ReplaceAll(text, ";;\r\n", "#;;");
    ReplaceAll(text, ";;;\n", ";;;");
    ReplaceAll(text, ";;\n", "#;;");
    ReplaceAll(text, "&nbsp;", " ");
    // The strip draws "&&" as one ampersand.
    ReplaceAll(text, "&", "&&");

    const std::string now = platform::COleDateTime::GetCurrentTime().Format("%d.%m.%Y %H:%M:%S");
    // Walk the records one after the other; the same as taking record i for i = 0, 1, ...
    std::size_t pos = 0;
    while (pos <= text.size()) {
        auto at = text.find(";;;", pos);
        std::string record = text.substr(pos, (at == std::string::npos ? text.size() : at) - pos);
        pos = at == std::string::npos ? text.size() + 1 : at + 3;
        if (record.empty()) break;
        ReplaceAll(record, "#;;", ";;");
        if (record.size() < 20) continue;
        // An error page ends the parse, in whatever case its tags are written.
        if (ContainsHtmlTag(record)) break;
        auto entry = std::make_unique<organiser::XML2_Element>("ENTRY");
        entry->setAttribute("time", now);
        entry->setAttribute("shortMsg", Field(record, ";;", 0));
        entry->setAttribute("teaser", "");
        entry->setAttribute("URL", Field(record, ";;", 1));
        root->addChild(std::move(entry));
    }
    return root;
}

std::string TickerCachePath() { return platform::TempFolder() + platform::ApplicationName() + "_ticker" + "." + "txt"; }

CTickerFeed::CTickerFeed(HttpDownloader& downloader, BoardLink& board) : downloader_(downloader), board_(board) {
    RegisterPairs();
}

bool CTickerFeed::IsDownloadDue() {
    return settings::IsUpdateDue(settings::kTickerLastUpdate, settings::kTickerUpdateInterval);
}

void CTickerFeed::UpdateTicker() {
    if (!IsDownloadDue() && LoadCachedFeed()) return;
    // Queued before the transfer starts, so that a quick answer is never covered by it.
    Publish({TickerChange{TickerChange::SetMessage, kTickerContacting}});
    downloader_.StartDownload(ContentUrl(kTickerPath), &CTickerFeed::OnDownloadDone, this);
}

void CTickerFeed::OnDownloadDone(const std::string& url, bool failed, void* param) {
    static_cast<CTickerFeed*>(param)->DownloadDone(url, failed);
}

void CTickerFeed::DownloadDone(const std::string& url, bool failed) {
    if (!board_.BoardExists() || url != ContentUrl(kTickerPath)) return;
    Batch batch;
    std::string result;
    std::string error;
    if (!failed) {
        downloader_.GetResult(url, result);
        std::string text = UpToFirstZero(result);
        // Binary data or runaway lines never replace the cache: they are a failed update.
        const bool isText = IsFeedText(text);
        auto root = isText ? ParseTickerText(text) : nullptr;
        if (root && HoldsEntries(*root) && FieldsWithinBounds(*root)) {
            batch.push_back({TickerChange::SetMessage, ""});
            batch.push_back({TickerChange::ClearEntries});
            StoreAndShow(text, *root, false, batch);
            settings::Write(settings::kTickerLastUpdate, settings::NowTimeStamp());
            Publish(std::move(batch));
            return;
        }
        // A page sent with status 200 that holds no record (a proxy's or web server's error
        // page) is a failure: the cache and what the strip shows stay.
        const bool noRecord = root && !HoldsEntries(*root);
        error = app::Tr(noRecord ? kNoNews : kNotText);
    }
    if (!LoadCachedFeed(batch)) {
        if (error.empty()) error = downloader_.GetLastErrorText();
        if (error.empty()) {
            downloader_.GetResult(url, result);
            error = result;
        }
        ReplaceAll(error, "\r", "");
        ReplaceAll(error, "\n", "");
        batch.push_back({TickerChange::SetMessage, error});
        batch.push_back({TickerChange::ClearMessageLater});
    }
    Publish(std::move(batch));
}

void CTickerFeed::SetFeed(const std::string& text, bool fromCache) {
    Batch batch;
    SetFeed(text, fromCache, batch);
    Publish(std::move(batch));
}

void CTickerFeed::SetFeed(const std::string& text, bool fromCache, Batch& batch) {
    auto root = ParseTickerText(text);
    StoreAndShow(text, *root, fromCache, batch);
}

bool CTickerFeed::HoldsEntries(const organiser::XML2_Element& root) { return root.findChild("ENTRY") != nullptr; }

void CTickerFeed::StoreAndShow(const std::string& text, const organiser::XML2_Element& root, bool fromCache,
                               Batch& batch) {
    // Only a text with at least one headline replaces the cache.
    if (!fromCache && HoldsEntries(root)) {
        std::string scrambled = text;
        ScrambleBytes(scrambled.data(), scrambled.size());
        platform::WriteFileAtomically(TickerCachePath(), scrambled);  // a cache that cannot be written is skipped
    }
    batch.push_back({TickerChange::ClearEntries});
    bool added = false;
    for (int i = 0; i < root.childCount(); ++i) {
        const organiser::XML2_Element* e = root.childAt(i);
        if (e->Name() != "ENTRY") continue;
        auto attr = [e](const char* name) {
            const std::string_view* v = e->getAttribute(name);
            return v ? std::string(*v) : std::string();
        };
        batch.push_back({TickerChange::AddEntry, attr("shortMsg"), attr("teaser"), attr("URL"), attr("time")});
        added = true;
    }
    if (added) batch.push_back({TickerChange::StartScrolling});
}

bool CTickerFeed::LoadCachedFeed() {
    Batch batch;
    bool found = LoadCachedFeed(batch);
    Publish(std::move(batch));
    return found;
}

bool CTickerFeed::LoadCachedFeed(Batch& batch) {
    const std::string path = TickerCachePath();
    if (!platform::FileExists(path)) return false;
    platform::RemoveStaleTemporaryFiles(path);
    // Never more than a download may bring: a larger file is not ours to show.
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes, HttpDownloader::kDefaultMaxBodySize)) bytes.clear();
    ScrambleBytes(bytes.data(), bytes.size());
    std::string text = UpToFirstZero(bytes);
    // A cache spoilt by an older version shows nothing rather than noise.
    if (!IsFeedText(text)) text.clear();
    SetFeed(text, true, batch);
    return true;
}

void CTickerFeed::Publish(Batch batch) {
    if (batch.empty()) return;
    {
        std::lock_guard lock(mutex_);
        pending_.insert(pending_.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
    }
    board_.TickerChanged();
}

std::vector<TickerChange> CTickerFeed::TakeChanges() {
    std::lock_guard lock(mutex_);
    std::vector<TickerChange> out;
    out.swap(pending_);
    return out;
}

}  // namespace online
