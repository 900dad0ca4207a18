#include "IniFile.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <locale>

IniFile::IniFile(const std::string& iniPath) : caseInsensitive(true), path(iniPath) {}

void IniFile::Path(const std::string& newPath) { path = newPath; }

void IniFile::SetPath(const std::string& newPath) { path = newPath; }

bool IniFile::ReadFile() {
    std::ifstream in(path.c_str(), std::ios::in | std::ios::binary);
    if (!in.is_open()) {
        return false;
    }

    const std::locale& classic = std::locale::classic();
    std::string line;
    std::string keyname;
    while (std::getline(in, line)) {
        // CR LF files read the same as LF files.
        if (!line.empty() && line[line.size() - 1] == '\r') {
            line.erase(line.size() - 1);
        }
        if (line.empty()) {
            continue;
        }
        // Judged in the C locale whatever the program's locale, so that a
        // byte-order mark or any byte of 0x80 and above stops the reading.
        const unsigned char first = static_cast<unsigned char>(line[0]);
        if (first >= 0x80 || !std::isprint(line[0], classic)) {
            std::printf("Failing on char %d\n", static_cast<int>(static_cast<signed char>(first)));
            std::fflush(stdout);
            return false;
        }

        const std::string::size_type pos = line.find_first_of(";#[=");
        if (pos == std::string::npos) {
            continue;
        }
        switch (line[pos]) {
        case '[': {
            const std::string::size_type close = line.rfind(']');
            if (close != std::string::npos && close > pos) {
                keyname = line.substr(pos + 1, close - pos - 1);
                AddKeyName(keyname);
            }
            break;
        }
        case '=':
            SetValue(keyname, line.substr(0, pos), line.substr(pos + 1), true);
            break;
        default:  // ';' or '#'
            if (!names.empty()) {
                KeyComment(keyname, line.substr(pos + 1));
            } else {
                HeaderComment(line.substr(pos + 1));
            }
            break;
        }
    }
    return !names.empty();
}

long IniFile::FindKey(const std::string& keyname) const {
    const std::string wanted = CheckCase(keyname);
    for (std::vector<std::string>::size_type keyID = 0; keyID < names.size(); ++keyID) {
        if (CheckCase(names[keyID]) == wanted) {
            return static_cast<long>(keyID);
        }
    }
    return noID;
}

long IniFile::FindValue(unsigned keyID, const std::string& valuename) const {
    if (keyID >= keys.size()) {
        return noID;
    }
    const std::string wanted = CheckCase(valuename);
    const std::vector<std::string>& valueNames = keys[keyID].names;
    for (std::vector<std::string>::size_type valueID = 0; valueID < valueNames.size(); ++valueID) {
        if (CheckCase(valueNames[valueID]) == wanted) {
            return static_cast<long>(valueID);
        }
    }
    return noID;
}

unsigned IniFile::AddKeyName(const std::string& keyname) {
    names.push_back(keyname);
    keys.push_back(key());
    return static_cast<unsigned>(names.size() - 1);
}

std::string IniFile::GetValue(const std::string& keyname, const std::string& valuename,
                              const std::string& defValue) const {
    const long keyID = FindKey(keyname);
    if (keyID == noID) {
        return defValue;
    }
    const long valueID = FindValue(static_cast<unsigned>(keyID), valuename);
    if (valueID == noID) {
        return defValue;
    }
    return keys[static_cast<std::size_t>(keyID)].values[static_cast<std::size_t>(valueID)];
}

int IniFile::GetValueI(const std::string& keyname, const std::string& valuename,
                       int defValue) const {
    char text[32];
    std::snprintf(text, sizeof text, "%d", defValue);
    const std::string value = GetValue(keyname, valuename, text);
    // strtol reads what atoi reads; unlike atoi it reports overflow, which
    // is clamped instead of wrapping into an unrelated number.
    errno = 0;
    const long number = std::strtol(value.c_str(), nullptr, 10);
    if (number > INT_MAX || (errno == ERANGE && number > 0)) {
        return INT_MAX;
    }
    if (number < INT_MIN || (errno == ERANGE && number < 0)) {
        return INT_MIN;
    }
    return static_cast<int>(number);
}

bool IniFile::SetValue(const std::string& keyname, const std::string& valuename,
                       const std::string& value, bool create) {
    long keyID = FindKey(keyname);
    if (keyID == noID) {
        if (!create) {
            return false;
        }
        keyID = static_cast<long>(AddKeyName(keyname));
    }
    key& section = keys[static_cast<std::size_t>(keyID)];
    const long valueID = FindValue(static_cast<unsigned>(keyID), valuename);
    if (valueID == noID) {
        if (!create) {
            return false;
        }
        section.names.push_back(valuename);
        section.values.push_back(value);
    } else {
        section.values[static_cast<std::size_t>(valueID)] = value;
    }
    return true;
}

void IniFile::HeaderComment(const std::string& comment) { comments.push_back(comment); }

bool IniFile::KeyComment(unsigned keyID, const std::string& comment) {
    if (keyID >= keys.size()) {
        return false;
    }
    keys[keyID].comments.push_back(comment);
    return true;
}

bool IniFile::KeyComment(const std::string& keyname, const std::string& comment) {
    const long keyID = FindKey(keyname);
    if (keyID == noID) {
        return false;
    }
    return KeyComment(static_cast<unsigned>(keyID), comment);
}

std::string IniFile::CheckCase(const std::string& s) const {
    if (!caseInsensitive) {
        return s;
    }
    const std::locale& classic = std::locale::classic();
    std::string folded(s);
    for (std::string::size_type i = 0; i < folded.size(); ++i) {
        folded[i] = std::tolower(folded[i], classic);
    }
    return folded;
}
