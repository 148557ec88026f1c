// The native share sheet and the application's store page.
//
// A share request is filled in (title, subject, text) and handed to the system's share sheet,
// which lets the user pick where the text goes; the game never learns whether it went anywhere.
// An Android build implements ShareSheet on the system's sheet; this machine's simulated sheet
// (platform/sim/) copies the text to the desktop clipboard, shows it in a toast and records it.
// The store page is opened as a URL with Application::openUrl.
//
// Everything here runs on the main thread and returns at once.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>
#include <string_view>

namespace sk {

class Engine;

// ---- Types ----------------------------------------------------------------------------------

// What is shared.
struct ShareContent {
    std::string title;    // the sheet's title
    std::string subject;  // the subject line (e-mail and similar targets)
    std::string text;     // the text shared
};

class ShareSheet {
  public:
    virtual ~ShareSheet() = default;
    // Opens the sheet with `content`.
    virtual void share(const ShareContent& content) = 0;
};

// A share request being filled in:  ShareRequest(sheet).setTitle(t).setText(x).share();
class ShareRequest {
  public:
    explicit ShareRequest(ShareSheet& sheet) : sheet_(sheet) {}
    ShareRequest& setTitle(std::string t) {
        content_.title = std::move(t);
        return *this;
    }
    ShareRequest& setSubject(std::string s) {
        content_.subject = std::move(s);
        return *this;
    }
    ShareRequest& setText(std::string t) {
        content_.text = std::move(t);
        return *this;
    }
    // Hands the request to the sheet.
    void share() { sheet_.share(content_); }

  private:
    ShareSheet& sheet_;
    ShareContent content_;
};

// Where this application's store page is, from the settings file.
struct StorePageSettings {
    std::string base = "https://play.google.com";  // scheme and store host
    std::string packageIdentifier = "com.skarvel.game";
    bool operator==(const StorePageSettings&) const = default;
};

// The store page address of a package: base + "/store/apps/details?id=" + package.
std::string storePageAddress(std::string_view base, std::string_view packageIdentifier);

// The engine's share sheet (made on first use).
ShareSheet& shareSheet(Engine& engine);
const StorePageSettings& storePageSettings(Engine& engine);

}  // namespace sk
