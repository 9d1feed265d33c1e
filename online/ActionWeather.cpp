/*
 * Keeps the daily horoscope document, fetching it from the content server at most once a day and
 * otherwise loading the stored copy. CheckForUpdate chooses between loading the stored file and
 * StartUpdate. StartUpdate lets one download run at a time through the atomic updating_ flag, and
 * the downloader reports back through OnDownloadDone. That path parses the feed into the document
 * under documentMutex_, asks the board for a refresh and saves the file, and it stamps the update
 * time only when the save succeeds. ApplyCurrentDocument later unpacks the document into the date
 * text and the sign texts.
 */
#include "online/ActionWeather.h"

#include "app/AppTitle.h"
#include "app/Settings.h"
#include "app/Translator.h"
#include "online/ContentServer.h"
#include "organiser/Exception.h"
#include "organiser/XML2_Exception.h"
#include "organiser/XML2_Reader.h"
#include "platform/OleDateTime.h"

#include <cctype>

namespace online {
namespace {

constexpr const char* kContacting = "Horoscope update - contacting server...";
constexpr const char* kNoHoroscope = "The server's answer is no horoscope.";

void RegisterPairs() {
    static std::once_flag once;
    // Registers the pairs once per process, however many instances are built.
    std::call_once(once, [] {
        app::AddPairUtf8(kContacting, "Kontaktiere Server zum Horoskop-Update...");
        app::AddPairUtf8(kNoHoroscope, "Die Antwort des Servers ist kein Horoskop.@");
    });
}

std::unique_ptr<organiser::CActionDocument> NewDocument() {
    // A damaged horoscope file is fetched again anyway: it is kept aside without a word.
    return std::make_unique<organiser::CActionDocument>("Weather", organiser::CActionDocument::DamageNotice::Silent);
}

bool IsHoroscope(const organiser::XML2_Element& root) {
    std::string name(root.Name());
    // Lower-cases the root's name, so "HTML", "Html" and "html" all count as a web page.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name != "html" && root.findChild("DATE") != nullptr;
}

std::string ErrorStatus(const std::string& text) {
    std::string format = app::Tr("Error: %s");
    auto at = format.find("%s");
    // A translation without "%s" gets the text appended; otherwise the first "%s" is replaced, so
    // "Error: %s" with "timeout" gives "Error: timeout".
    return at == std::string::npos ? format + text : format.replace(at, 2, text);
}

std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    // Keeps the text from the first to the last non-blank character, so " ab \n" gives "ab"; an
    // all-blank text gives an empty string.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

CActionWeather::CActionWeather(BoardLink& board)
    : board_(board), document_(NewDocument()), downloader_(app::kAgentText) {
    RegisterPairs();
    // Gives the downloader its user name and password before any download can start.
    ConfigureDownloader(downloader_);
}

CActionWeather::~CActionWeather() {
    // The callback touches this object: no transfer may outlive it.
    downloader_.Shutdown();
}

bool CActionWeather::IsUpdateDue() { return settings::IsNewDaySince(settings::kWeatherLastUpdate); }

void CActionWeather::CheckForUpdate(bool force) {
    // A forced or due update goes straight online; otherwise the stored file is shown, and only a
    // file that cannot be loaded leads to a download.
    if (force || IsUpdateDue()) {
        StartUpdate(force);
        return;
    }
    // Never under the lock: whatever loading shows may run the refresh, which takes it.
    auto stored = NewDocument();
    bool loaded = stored->Load();
    if (loaded) {
        std::lock_guard lock(documentMutex_);
        // The swap puts the loaded document in place and leaves the old one in stored, which is
        // destroyed after the lock is released.
        document_.swap(stored);
    }
    // The refresh is requested only after the swap, so ApplyCurrentDocument finds the loaded
    // document.
    if (loaded)
        board_.RequestHoroscopeRefresh();
    else
        StartUpdate(false);
}

void CActionWeather::StartUpdate(bool force) {
    // The plain read is a quick exit; the compare_exchange below is what lets only one caller
    // through when two start at once.
    if (updating_) return;
    // With the no-connect setting, only a forced update goes online.
    if (settings::Read(settings::kNoInetConnect) && !force) return;
    bool expected = false;
    if (!updating_.compare_exchange_strong(expected, true)) return;
    board_.ShowStatus(app::Tr(kContacting), false);
    // When the download cannot start, the flag is cleared so that a later attempt may run.
    if (!downloader_.StartDownload(ContentUrl(kHoroscopePath), &CActionWeather::OnDownloadDone, this))
        updating_ = false;
}

void CActionWeather::OnDownloadDone(const std::string& url, bool failed, void* param) {
    // param is the this pointer that StartDownload was given.
    static_cast<CActionWeather*>(param)->DownloadDone(url, failed);
}

void CActionWeather::DownloadDone(const std::string& url, bool failed) {
    // The board window is gone: nothing is shown, parsed or stored, and only the flag is cleared.
    if (!board_.BoardExists()) {
        updating_ = false;
        return;
    }
    std::string result;
    // The result is taken before failed is checked, because on failure it holds the error text for
    // the status line.
    downloader_.GetResult(url, result);
    // On success the body is cut at its first NUL byte before parsing; without one, find gives
    // npos and substr keeps the whole text.
    if (failed) {
        board_.ShowStatus(ErrorStatus(result), true);
    } else if (ParseFeed(result.substr(0, result.find('\0')))) {
        board_.RequestHoroscopeRefresh();
        std::string error;
        bool saved;
        {
            std::lock_guard lock(documentMutex_);
            // The save runs under the lock, so the document cannot be replaced while it is
            // written.
            saved = document_->TrySave(&error);
        }
        // Without a stored file the next hourly check tries again.
        if (saved)
            settings::Write(settings::kWeatherLastUpdate, settings::NowTimeStamp());
        else
            board_.ShowStatus(ErrorStatus(error), true);
    }
    // Cleared on every path that gets here, a rejected feed included, so a later check can start
    // again.
    updating_ = false;
}

bool CActionWeather::ParseFeed(const std::string& text) {
    std::unique_ptr<organiser::XML2_Element> root;
    try {
        organiser::XML2_Reader reader;
        // parseBuffer gets the length explicitly, so the text needs no terminating NUL.
        root = reader.parseBuffer(text.data(), text.size());
    } catch (const organiser::Exception& e) {
        board_.ShowStatus(ErrorStatus(e.toString()), true);
        return false;
    }
    // A proxy's or web server's page sent with status 200 must not replace the horoscope.
    if (!IsHoroscope(*root)) {
        board_.ShowStatus(ErrorStatus(app::Tr(kNoHoroscope)), true);
        return false;
    }
    {
        std::lock_guard lock(documentMutex_);
        // The new root replaces the old one only after both checks have passed.
        document_->SetRoot(std::move(root));
    }
    board_.ShowStatus("OK !", true);
    board_.RequestHoroscopeRefresh();
    return true;
}

void CActionWeather::ApplyDocument(const organiser::XML2_Element* root) {
    if (!root) return;
    // Children other than DATE fill the sign slots in document order; DATE takes no slot wherever
    // it stands. With DATE and thirteen others, the first twelve others fill slots 1 to 12 and the
    // thirteenth is ignored.
    int sign = 0;
    for (int i = 0; i < root->childCount(); ++i) {
        const organiser::XML2_Element* child = root->childAt(i);
        if (child->Name() == "DATE")
            SetDateText(child->Text());
        else if (sign < kSignCount)
            signs_[sign++] = child->Text();
    }
}

void CActionWeather::ApplyCurrentDocument() {
    std::lock_guard lock(documentMutex_);
    ApplyDocument(document_->Root());
}

void CActionWeather::SetDateText(const std::string& text) {
    platform::COleDateTime date;
    // The parse and IsValid must both hold; otherwise the text is shown as received, untrimmed.
    if (date.ParseDateTime(Trim(text)) && date.IsValid())
        dateText_ = date.Format("%A, %d.%m.%Y", app::UserLanguage());
    else
        dateText_ = text;
}

const std::string& CActionWeather::SignText(int n) const {
    static const std::string empty;
    // An n outside 1 to 12, such as 0 or 13, gives the shared empty string, so the returned
    // reference stays valid.
    return n >= 1 && n <= kSignCount ? signs_[n - 1] : empty;
}

}  // namespace online
