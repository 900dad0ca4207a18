// A complete financial report in one of the sample layouts whose schemas
// are informe_financiero/1 and informe_financiero/2 at the top of the
// checkout: the header, every amount (0 unless given) and the observations.
// For the report check's tests and the end-to-end runs.

#ifndef TARNEL_TESTS_COMMON_SAMPLEREPORT_H
#define TARNEL_TESTS_COMMON_SAMPLEREPORT_H

#include <map>
#include <string>
#include <vector>

struct SampleReport {
    int layout = 1;  // 2 adds E5 and F5
    std::string entity = "10";
    std::string year = "2024";
    std::string month = "7";
    // Element paths below INFORME ("ZONA_A/A3/A31") and their texts.
    std::map<std::string, std::string> values;

    // The element paths in document order, the observations last.
    std::vector<std::string> paths() const {
        std::vector<std::string> list;
        auto members = [&](const std::string& parent, const std::string& prefix, int count) {
            list.push_back(parent + "TOTAL_" + prefix);
            for (int i = 1; i <= count; ++i) list.push_back(parent + prefix + std::to_string(i));
        };
        const std::string a = "ZONA_A/", c = "ZONA_C/";
        list.insert(list.end(), {a + "TOTAL_A", a + "A1", a + "A2"});
        members(a + "A3/", "A3", 2);
        members(a + "A4/", "A4", 2);
        list.push_back("ZONA_B/TOTAL_B");
        members(c, "C", 5);
        for (int group = 6; group <= 9; ++group) {
            const std::string name = "C" + std::to_string(group);
            members(c + name + "/", name, 5);
        }
        list.push_back("ZONA_D/TOTAL_D");
        const int lastMember = layout == 2 ? 5 : 4;
        members("ZONA_E/", "E", lastMember);
        members("ZONA_F/", "F", lastMember);
        members("ZONA_G/", "G", 4);
        list.push_back("ZONA_H/TOTAL_H");
        list.push_back("ZONA_Z/OBSERVACIONES");
        return list;
    }

    std::string xml() const {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<INFORME>\n"
                           "<ZONA_0><ENTIDAD COD_ENTIDAD=\"" + entity +
                           "\" NOMBRE_ENTIDAD=\"Caja Norte\"/><PERIODO ANNO=\"" + year +
                           "\" MES=\"" + month + "\"/></ZONA_0>\n";
        std::vector<std::string> open;  // the elements open above the next leaf
        for (const std::string& path : paths()) {
            std::vector<std::string> names;
            for (size_t start = 0, slash;; start = slash + 1) {
                slash = path.find('/', start);
                names.push_back(path.substr(start, slash - start));
                if (slash == std::string::npos) break;
            }
            const std::string leaf = names.back();
            names.pop_back();
            size_t shared = 0;
            while (shared < open.size() && shared < names.size() && open[shared] == names[shared])
                ++shared;
            while (open.size() > shared) {
                text += "</" + open.back() + ">" + (open.size() == 1 ? "\n" : "");
                open.pop_back();
            }
            for (size_t i = shared; i < names.size(); ++i) {
                text += "<" + names[i] + ">";
                open.push_back(names[i]);
            }
            const auto given = values.find(path);
            const std::string value = given != values.end() ? given->second
                                      : leaf == "OBSERVACIONES" ? "Sin observaciones"
                                                                : "0";
            text += "<" + leaf + ">" + value + "</" + leaf + ">";
        }
        while (!open.empty()) {
            text += "</" + open.back() + ">\n";
            open.pop_back();
        }
        return text + "</INFORME>\n";
    }
};

#endif
