// What the application's tests share: a GUI facade that records every call,
// a main-loop pump, the test server with the settings pointing at it, and
// a reader of the server's request log.

#ifndef TARNEL_TESTS_APP_APPTESTSUPPORT_H
#define TARNEL_TESTS_APP_APPTESTSUPPORT_H

#include <arpa/inet.h>
#include <glib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Application.h"
#include "GuiFacade.h"
#include "TestServer.h"
#include "Util.h"
#include "ValResultHandler.h"

// Records each call as one line, "name|argument|...", flags as 0 or 1, and
// answers every question with `answer`.
class FakeGui : public GuiFacade {
public:
    std::vector<std::string> calls;
    bool answer = false;
    Application* application = nullptr;

    // The recorded calls whose line starts with `name` + "|" (or is `name`).
    std::vector<std::string> callsTo(const std::string& name) const {
        std::vector<std::string> found;
        for (const std::string& call : calls) {
            if (call == name || call.compare(0, name.size() + 1, name + "|") == 0)
                found.push_back(call);
        }
        return found;
    }

    void updateValidatingStatus(const std::string& text, double fraction) override {
        record("updateValidatingStatus", {text, number(fraction)});
    }
    void setApplication(Application* app) override {
        application = app;
        record("setApplication", {});
    }
    void run() override { record("run", {}); }
    void showLogin(const std::string& status, const std::string& user, bool sensitive) override {
        record("showLogin", {status, user, flag(sensitive)});
    }
    void showMenu(bool showBack) override { record("showMenu", {flag(showBack)}); }
    void showModulesMenu(const std::vector<ReportingOption>&, const std::string& status) override {
        record("showModulesMenu", {status});
    }
    void showValidationOptions(const std::string& moduleId, const std::string& status,
                               const std::vector<ReportingOption>&) override {
        record("showValidationOptions", {moduleId, status});
    }
    void showValidateFolder(const std::string& folder, std::int32_t errorLimit,
                            PartialValidationOptions*) override {
        record("showValidateFolder", {folder, std::to_string(errorLimit)});
    }
    void showValidating() override { record("showValidating", {}); }
    void showValidationResults(Validator*) override { record("showValidationResults", {}); }
    void showPrepareForSending() override { record("showPrepareForSending", {}); }
    void updatePrepareForSending(const std::string& text, double progress,
                                 const std::string& colour) override {
        record("updatePrepareForSending", {text, number(progress), colour});
    }
    void enablePrepareForSending() override { record("enablePrepareForSending", {}); }
    void showDownloading() override { record("showDownloading", {}); }
    void hideDownloadWindow() override { record("hideDownloadWindow", {}); }
    void updateDownloadProgress(std::int64_t downloaded, std::int64_t total) override {
        record("updateDownloadProgress", {std::to_string(downloaded), std::to_string(total)});
    }
    void showHistory(Validator* validator) override {
        historyShown = validator;
        record("showHistory", {});
    }
    void showResources() override { record("showResources", {}); }
    void updateResourcesWindow(ResourceCheckingThread*) override {
        record("updateResourcesWindow", {});
    }
    void showUploadStatus(FileUploader*) override { record("showUploadStatus", {}); }
    void setMessage(const std::string& text) override { record("setMessage", {text}); }
    void setPeriodLabel(const std::string& text) override { record("setPeriodLabel", {text}); }
    void showMessage(const std::string& title, const std::string& message, MessageType type,
                     bool modal) override {
        record("showMessage", {title, message, std::to_string(type), flag(modal)});
    }
    bool askYesNo(const std::string& title, const std::string& message) override {
        record("askYesNo", {title, message});
        return answer;
    }
    bool showMainWindowDialog(const std::string& title, const std::string& text,
                              MessageType type, bool yesNo) override {
        record("showMainWindowDialog", {title, text, std::to_string(type), flag(yesNo)});
        return yesNo && answer;
    }
    WinMain* getMainWindow() override { return nullptr; }
    void hideAll() override { record("hideAll", {}); }

    // The tree the last showHistory was given.
    Validator* historyShown = nullptr;

private:
    static std::string flag(bool value) { return value ? "1" : "0"; }
    static std::string number(double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }
    void record(const std::string& name, const std::vector<std::string>& arguments) {
        std::string line = name;
        for (const std::string& argument : arguments) line += "|" + argument;
        calls.push_back(line);
    }
};

// Runs the default main context's pending work until `done` holds or
// `seconds` pass; whether it held.
inline bool pumpMainLoopUntil(const std::function<bool()>& done, double seconds = 15) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (!g_main_context_iteration(nullptr, FALSE))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A loopback port on which nothing listens (taken and let go at once).
inline int refusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// One line of the server's request log, as far as the tests read it. The
// value of a file part is "<file NAME SIZE>".
struct LoggedRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> fields;

    std::vector<std::string> fieldNames() const {
        std::vector<std::string> names;
        for (const auto& field : fields) names.push_back(field.first);
        return names;
    }
    std::string field(const std::string& name) const {
        for (const auto& field : fields) {
            if (field.first == name) return field.second;
        }
        return "<ausente>";
    }

    // Reads the log's JSON: strings (\u escapes below 256 become that byte,
    // as the server decodes parts as Latin-1), numbers, null, arrays and
    // objects.
    static LoggedRequest parse(const std::string& line) {
        LoggedRequest request;
        size_t at = 0;
        Value root = value(line, at);
        request.method = root.member("method").text;
        request.path = root.member("path").text;
        for (const Value& pair : root.member("fields").items) {
            if (pair.items.size() != 2) continue;
            const Value& content = pair.items[1];
            std::string text = content.text;
            if (content.kind == '{') {
                text = "<file " + content.member("filename").text + " " +
                       content.member("size").text + ">";
            }
            request.fields.emplace_back(pair.items[0].text, text);
        }
        return request;
    }

private:
    struct Value {
        char kind = 0;  // '"' text, '0' number or literal, '[' array, '{' object
        std::string text;
        std::vector<Value> items;
        std::vector<std::string> keys;
        const Value& member(const std::string& key) const {
            static const Value none;
            for (size_t i = 0; i < keys.size(); ++i) {
                if (keys[i] == key) return items[i];
            }
            return none;
        }
    };
    static void blanks(const std::string& s, size_t& at) {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\r')) ++at;
    }
    static std::string string(const std::string& s, size_t& at) {
        std::string out;
        ++at;  // opening quote
        while (at < s.size() && s[at] != '"') {
            char c = s[at++];
            if (c == '\\' && at < s.size()) {
                c = s[at++];
                if (c == 'u' && at + 4 <= s.size()) {
                    const unsigned code = std::stoul(s.substr(at, 4), nullptr, 16);
                    at += 4;
                    out += static_cast<char>(code & 0xFF);
                    continue;
                }
                if (c == 'n') c = '\n';
                if (c == 'r') c = '\r';
                if (c == 't') c = '\t';
                if (c == 'b') c = '\b';
                if (c == 'f') c = '\f';
            }
            out += c;
        }
        ++at;  // closing quote
        return out;
    }
    static Value value(const std::string& s, size_t& at) {
        Value v;
        blanks(s, at);
        if (at >= s.size()) return v;
        if (s[at] == '"') {
            v.kind = '"';
            v.text = string(s, at);
        } else if (s[at] == '[' || s[at] == '{') {
            v.kind = s[at];
            const char close = s[at] == '[' ? ']' : '}';
            ++at;
            blanks(s, at);
            while (at < s.size() && s[at] != close) {
                if (v.kind == '{') {
                    v.keys.push_back(string(s, at));
                    blanks(s, at);
                    ++at;  // ':'
                }
                v.items.push_back(value(s, at));
                blanks(s, at);
                if (at < s.size() && s[at] == ',') ++at;
                blanks(s, at);
            }
            ++at;
        } else {
            v.kind = '0';
            while (at < s.size() && s[at] != ',' && s[at] != ']' && s[at] != '}')
                v.text += s[at++];
        }
        return v;
    }
};

// A fresh start directory for one test: its "data" folder emptied and no
// settings file yet. The suite shares one test server (starting one costs
// more than most tests); each test starts with no faults and an empty
// request log, so a test must not leave a request going on it.
class ServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { shared_ = new TestServer(); }
    static void TearDownTestSuite() {
        delete shared_;
        shared_ = nullptr;
    }
    void SetUp() override {
        ASSERT_GT(server.port(), 0) << "el servidor de pruebas no arrancó";
        server.clearFaults();
        std::error_code ignored;
        std::filesystem::remove(server.stateFile("requests.jsonl"), ignored);
        std::filesystem::remove_all(dataDir(), ignored);
        std::filesystem::remove(startDirectory() + "/parametros.ini", ignored);
    }

    static std::string dataDir() { return startDirectory() + "/data"; }
    static std::string dataFile(const std::string& name) { return dataDir() + "/" + name; }
    static std::string fileText(const std::string& path) {
        std::string text;
        Util::readFile(path, text);
        return text;
    }

    // parametros.ini with the server's login, test and log addresses, and
    // `extra` appended as it is.
    void writeSettings(const std::string& extra = "") const {
        std::ofstream(startDirectory() + "/parametros.ini", std::ios::binary | std::ios::trunc)
            << "[login]\nlogin_url=" << server.url("/login")
            << "\ntest_url=" << server.url("/prueba_servidor")
            << "\n[uploads]\ncompression_log_url=" << server.url("/log_compresion") << "\n"
            << extra;
    }

    // An application over a fresh fake GUI (`gui` then points at it), its
    // settings read.
    std::unique_ptr<Application> makeApplication() {
        auto app = std::make_unique<Application>([this] {
            auto fake = std::make_unique<FakeGui>();
            gui = fake.get();
            return fake;
        });
        EXPECT_EQ(0, app->init());
        return app;
    }

    std::vector<LoggedRequest> requests() const {
        std::vector<LoggedRequest> parsed;
        for (const std::string& line : server.requestLog())
            parsed.push_back(LoggedRequest::parse(line));
        return parsed;
    }
    // How many logged requests went to `path`.
    size_t requestsTo(const std::string& path) const {
        size_t count = 0;
        for (const LoggedRequest& request : requests()) count += request.path == path;
        return count;
    }

    static inline TestServer* shared_ = nullptr;
    TestServer& server = *shared_;
    FakeGui* gui = nullptr;
};

#endif
