#include "Workbook.h"

#include <cstring>
#include <iostream>
#include <vector>

#include <boost/filesystem.hpp>
#include <tinyxml.h>
#include <zip.h>

#include "Util.h"
#include "WorkbookXml.h"
#include "XmlNesting.h"

namespace fs = boost::filesystem;
using workbookxml::childNamed;
using workbookxml::isNamed;
using workbookxml::localName;

namespace {

const char* const kWorkbookEntry = "xl/workbook.xml";
const char* const kWorkbookRelationships = "xl/_rels/workbook.xml.rels";

// Children of a workbook that come after its calculation settings, in the
// order the format fixes.
const char* const kAfterCalcPr[] = {"oleSize",       "customWorkbookViews", "pivotCaches",
                                    "smartTagPr",    "smartTagTypes",       "webPublishing",
                                    "fileRecoveryPr", "webPublishObjects",  "extLst"};

// A zip archive over bytes in memory; `flags` as for zip_open. The source
// stays alive after the archive closes, so that what was written to it can
// be read back. Null when the bytes are no zip archive.
zip_t* openArchive(const std::string& bytes, int flags, zip_source_t*& source) {
    zip_error_t error;
    zip_error_init(&error);
    source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source != nullptr ? zip_open_from_source(source, flags, &error) : nullptr;
    if (archive != nullptr) {
        zip_source_keep(source);
    } else if (source != nullptr) {
        zip_source_free(source);
        source = nullptr;
    }
    zip_error_fini(&error);
    return archive;
}

// The whole uncompressed entry; false when it is missing or damaged.
bool readEntry(zip_t* archive, const std::string& name, std::string& out) {
    out.clear();
    zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
    if (file == nullptr) return false;
    std::vector<char> buffer(1 << 16);
    zip_int64_t count = 0;
    while ((count = zip_fread(file, buffer.data(), buffer.size())) > 0)
        out.append(buffer.data(), static_cast<size_t>(count));
    return zip_fclose(file) == 0 && count == 0;
}

bool parsePart(zip_t* archive, const std::string& name, TiXmlDocument& document) {
    std::string text;
    return readEntry(archive, name, text) && XmlNesting::parse(document, text, TIXML_ENCODING_UTF8);
}

// The relationship id of the first sheet of the workbook's sheet list.
std::string firstSheetId(TiXmlDocument& workbook) {
    TiXmlElement* root = workbook.RootElement();
    if (root == nullptr || !isNamed(*root, "workbook")) return "";
    TiXmlElement* sheet = childNamed(childNamed(root, "sheets"), "sheet");
    if (sheet == nullptr) return "";
    // "r:id", whatever prefix the relationships namespace has here.
    for (const TiXmlAttribute* attribute = sheet->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next()) {
        const char* name = attribute->Name();
        if (std::strchr(name, ':') != nullptr && std::strcmp(localName(name), "id") == 0)
            return attribute->ValueStr();
    }
    return "";
}

// The target of the relationship `id` inside the package; "" when there is
// none or it points outside.
std::string relationshipTarget(TiXmlDocument& relationships, const std::string& id) {
    TiXmlElement* root = relationships.RootElement();
    if (root == nullptr || id.empty()) return "";
    for (TiXmlElement* item = root->FirstChildElement(); item != nullptr;
         item = item->NextSiblingElement()) {
        const char* itemId = item->Attribute("Id");
        if (!isNamed(*item, "Relationship") || itemId == nullptr || id != itemId) continue;
        const char* mode = item->Attribute("TargetMode");
        const char* target = item->Attribute("Target");
        if (target == nullptr || (mode != nullptr && std::strcmp(mode, "External") == 0)) return "";
        return target;
    }
    return "";
}

// The entry name a target relative to "xl/" names; "" when it climbs out of
// the package.
std::string resolveEntry(const std::string& target) {
    const std::string joined = !target.empty() && target[0] == '/' ? target.substr(1) : "xl/" + target;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        const std::string part = joined.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return "";
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string entry;
    for (const std::string& part : parts) entry += (entry.empty() ? "" : "/") + part;
    return entry;
}

// Sets the flag that makes a spreadsheet program recompute every formula
// when it opens the workbook, adding the settings in their place if needed.
void markForRecalculation(TiXmlDocument& workbook) {
    TiXmlElement* root = workbook.RootElement();
    TiXmlElement* calcPr = childNamed(root, "calcPr");
    if (calcPr == nullptr) {
        TiXmlElement* before = nullptr;
        for (TiXmlElement* child = root->FirstChildElement(); child != nullptr && before == nullptr;
             child = child->NextSiblingElement()) {
            for (const char* later : kAfterCalcPr) {
                if (isNamed(*child, later)) before = child;
            }
        }
        const TiXmlElement fresh(workbookxml::prefixOf(*root) + "calcPr");
        TiXmlNode* inserted = before != nullptr ? root->InsertBeforeChild(before, fresh)
                                                : root->InsertEndChild(fresh);
        calcPr = inserted->ToElement();
    }
    calcPr->SetAttribute("fullCalcOnLoad", "1");
}

bool replaceEntry(zip_t* archive, const std::string& name, const std::string& content) {
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    if (index < 0) return false;
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    if (source == nullptr) return false;
    if (zip_file_replace(archive, static_cast<zip_uint64_t>(index), source, 0) < 0) {
        zip_source_free(source);
        return false;
    }
    return true;
}

// Everything the source holds.
bool readSource(zip_source_t* source, std::string& out) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(source, &stat) < 0 || (stat.valid & ZIP_STAT_SIZE) == 0 ||
        zip_source_open(source) < 0)
        return false;
    out.resize(stat.size);
    const zip_int64_t count = zip_source_read(source, &out[0], stat.size);
    zip_source_close(source);
    return count >= 0 && static_cast<zip_uint64_t>(count) == stat.size;
}

// `bytes` to a temporary file beside `path`, renamed over it once written.
bool writeReplacing(const std::string& path, const std::string& bytes) {
    const fs::path target(path);
    boost::system::error_code error;
    const fs::path temporary =
        target.parent_path() / fs::unique_path(target.filename().string() + ".%%%%%%%%.tmp", error);
    if (error) return false;
    if (Util::writeFile(temporary.string(), bytes)) {
        fs::rename(temporary, target, error);
        if (!error) return true;
    }
    fs::remove(temporary, error);
    return false;
}

}  // namespace

bool Workbook::load(const std::string& path) {
    loaded = false;
    if (format == Xls) {
        std::cout << "No se admiten plantillas .xls; use Informe_Financiero.xlsx" << std::endl;
        return false;
    }
    if (!Util::readFile(path, archive)) return false;
    zip_source_t* source = nullptr;
    zip_t* zip = openArchive(archive, ZIP_RDONLY, source);
    if (zip == nullptr) return false;

    TiXmlDocument workbook;
    TiXmlDocument relationships;
    std::string sheetXml;
    if (parsePart(zip, kWorkbookEntry, workbook) &&
        parsePart(zip, kWorkbookRelationships, relationships)) {
        sheetEntry = resolveEntry(relationshipTarget(relationships, firstSheetId(workbook)));
        loaded = !sheetEntry.empty() && sheetEntry != kWorkbookEntry &&
                 readEntry(zip, sheetEntry, sheetXml) && sheet.parse(sheetXml);
    }
    zip_discard(zip);
    zip_source_free(source);
    if (!loaded) return false;

    markForRecalculation(workbook);
    workbookXml = workbookxml::print(workbook);
    return true;
}

bool Workbook::save(const std::string& path) {
    if (!loaded) return false;
    zip_source_t* source = nullptr;
    zip_t* zip = openArchive(archive, 0, source);
    if (zip == nullptr) return false;
    // Both texts must outlive the archive, which reads them when it closes.
    const std::string sheetXml = sheet.xml();
    bool written = replaceEntry(zip, kWorkbookEntry, workbookXml) &&
                   replaceEntry(zip, sheetEntry, sheetXml) && zip_close(zip) == 0;
    if (!written) zip_discard(zip);
    std::string bytes;
    written = written && readSource(source, bytes);
    zip_source_free(source);
    return written && writeReplacing(path, bytes);
}
