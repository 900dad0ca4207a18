// LineBuffer: the last lines of a running task's status, shown in a text
// view that keeps the newest line in sight. The progress panels hold one of
// 100 lines.

#ifndef TARNEL_GUI_LINEBUFFER_H
#define TARNEL_GUI_LINEBUFFER_H

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>

#include <deque>
#include <string>

class LineBuffer {
public:
    explicit LineBuffer(int maxLines);
    virtual ~LineBuffer();

    // The widgets (not owned) that show the lines from the next addLine on.
    void setWidgets(Gtk::TextView* textView, Gtk::ScrolledWindow* scrolledWindow);

    // Keeps the line, dropping the oldest beyond the maximum; the view
    // shows the kept lines, each ended by a line break, scrolled to the last
    // one, when the main loop next runs its idle work.
    void addLine(const std::string& line);

    const std::deque<std::string>& getLines() const { return lines; }

private:
    int maxLines;
    std::deque<std::string> lines;
    Gtk::TextView* textView = nullptr;
    Gtk::ScrolledWindow* scrolledWindow = nullptr;
    sigc::connection pendingShow;

    bool show();
};

#endif
