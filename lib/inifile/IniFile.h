// IniFile: an ini-style settings file (parametros.ini) held in memory.
// Both programs read their settings through it: the application object owns
// one, and every upload queue keeps its own and re-reads it before each
// operation. Sections are called "keys" here, as the rest of the code does.

#ifndef TARNEL_INIFILE_INIFILE_H
#define TARNEL_INIFILE_INIFILE_H

#include <string>
#include <vector>

class IniFile {
public:
    enum errors { noID = -1 };

    // One section: value names as written, their values (parallel), and the
    // comment lines that followed the section header.
    struct key {
        std::vector<std::string> names;
        std::vector<std::string> values;
        std::vector<std::string> comments;
    };

    // Stores the path; nothing is read until ReadFile. Names compare
    // case-insensitively.
    explicit IniFile(const std::string& iniPath = "");
    virtual ~IniFile() = default;

    void Path(const std::string& newPath);
    void SetPath(const std::string& newPath);

    // Adds the file to what is in memory (clears nothing): values in the file
    // replace those in memory, section headers are appended again, lookups go
    // to the first section of a name. Syntax, per line (CR LF reads as LF,
    // empty lines skipped, nothing trimmed): the first of ';' '#' '[' '='
    // decides the line; '[' opens the section named up to the last ']';
    // '=' splits name and value; ';' and '#' start a comment; a line with
    // none of them is ignored. Values before any header go to a section with
    // an empty name.
    //
    // False when the file cannot be opened (memory unchanged, nothing
    // printed), when a line starts with a byte that is not printable in the
    // C locale ("Failing on char %d" on standard output, the byte as a signed
    // 8-bit number; what was read before stays), or when no section is in
    // memory at the end.
    bool ReadFile();

    // Index of the first section / value whose name matches, or noID.
    // FindValue also gives noID for a keyID out of range.
    long FindKey(const std::string& keyname) const;
    long FindValue(unsigned keyID, const std::string& valuename) const;

    // Appends a section even when one of that name exists; its keyID.
    unsigned AddKeyName(const std::string& keyname);

    // The value, or defValue when the section or the value is missing.
    std::string GetValue(const std::string& keyname, const std::string& valuename,
                         const std::string& defValue) const;
    // The value read as atoi reads it (leading blanks, sign, digits; 0 when
    // there are no digits, so a present but empty value gives 0, not the
    // default). Out-of-range numbers saturate at the limits of int.
    int GetValueI(const std::string& keyname, const std::string& valuename,
                  int defValue) const;

    // Replaces the value; a missing section or value is appended when
    // `create` is set, else the result is false.
    bool SetValue(const std::string& keyname, const std::string& valuename,
                  const std::string& value, bool create);

    void HeaderComment(const std::string& comment);
    // False when the section does not exist.
    bool KeyComment(unsigned keyID, const std::string& comment);
    bool KeyComment(const std::string& keyname, const std::string& comment);

    // `s` in lower case (C locale) when names compare case-insensitively.
    std::string CheckCase(const std::string& s) const;

protected:
    bool caseInsensitive;
    std::string path;
    std::vector<key> keys;                // parallel to names
    std::vector<std::string> names;       // section names as written
    std::vector<std::string> comments;    // comments before the first section
};

#endif  // TARNEL_INIFILE_INIFILE_H
