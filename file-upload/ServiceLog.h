// WriteToLog: the upload service's own log, logs/tarnel-uploadsvc.log under
// the working directory, one line "[YYYY-MM-DD HH:MM:SS] text" (CR LF) per
// call. The service entry writes its start, stop and status lines with it;
// the queue's own lines go to logs/file-uploader.log.

#ifndef TARNEL_FILEUPLOAD_SERVICELOG_H
#define TARNEL_FILEUPLOAD_SERVICELOG_H

#include <string>

// Appends one line and closes the file again: -1 when it cannot be opened
// (the logs folder is not created), else 0. Safe from any thread.
int WriteToLog(const char* str);
int WriteToLog(const std::string& str);

// The local time as both logs write it, "%Y-%m-%d %H:%M:%S".
std::string logTime();

#endif  // TARNEL_FILEUPLOAD_SERVICELOG_H
