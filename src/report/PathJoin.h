// How the engine joins a folder and a name: always with "/", and with every
// "\" of either part turned into "/", so that rules documents written for
// the Windows original still name the right files. The file-set run and the
// financial-report classes build every path of a run with it.

#ifndef TARNEL_REPORT_PATHJOIN_H
#define TARNEL_REPORT_PATHJOIN_H

#include <algorithm>
#include <string>

// An empty folder gives the name alone; a folder that already ends in "/"
// gets no second one.
inline std::string joinPath(const std::string& folder, const std::string& name) {
    std::string joined = folder;
    if (!joined.empty() && joined.back() != '/' && joined.back() != '\\')
        joined += '/';
    joined += name;
    std::replace(joined.begin(), joined.end(), '\\', '/');
    return joined;
}

#endif
