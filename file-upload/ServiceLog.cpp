#include "ServiceLog.h"

#include <cstdio>
#include <ctime>
#include <mutex>

std::string logTime() {
    const std::time_t now = std::time(nullptr);
    std::tm parts;
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

int WriteToLog(const char* str) {
    static std::mutex lock;
    const std::string stamp = logTime();
    std::lock_guard<std::mutex> guard(lock);
    std::FILE* log = std::fopen("logs/tarnel-uploadsvc.log", "ae");
    if (log == nullptr) return -1;
    std::fprintf(log, "[%s] %s\r\n", stamp.c_str(), str);
    std::fclose(log);
    return 0;
}

int WriteToLog(const std::string& str) { return WriteToLog(str.c_str()); }
