#include "LineBuffer.h"

LineBuffer::LineBuffer(int maxLines) : maxLines(maxLines) {}

void LineBuffer::setWidgets(Gtk::TextView* view, Gtk::ScrolledWindow* scrolled) {
    textView = view;
    scrolledWindow = scrolled;
}

LineBuffer::~LineBuffer() {
    pendingShow.disconnect();
}

void LineBuffer::addLine(const std::string& line) {
    lines.push_back(line);
    if (static_cast<int>(lines.size()) > maxLines) lines.pop_front();
    if (textView == nullptr || scrolledWindow == nullptr || pendingShow.connected()) return;
    // A fast task posts lines quicker than a text view lays them out: the
    // view shows them once per turn of the main loop, not once per line,
    // or the main loop would stall on the lines queued for it.
    pendingShow = Glib::signal_idle().connect(sigc::mem_fun(*this, &LineBuffer::show));
}

bool LineBuffer::show() {
    std::string text;
    for (const std::string& kept : lines) text += kept + "\n";
    Glib::RefPtr<Gtk::TextBuffer> buffer = textView->get_buffer();
    buffer->set_text(text);
    Gtk::Adjustment* adjustment = scrolledWindow->get_vadjustment();
    adjustment->set_value(adjustment->get_upper());
    // The upper bound is the old text's until the view lays the new one
    // out; the mark scrolls once it has.
    Glib::RefPtr<Gtk::TextMark> end = buffer->get_mark("end");
    if (!end) end = buffer->create_mark("end", buffer->end());
    buffer->move_mark(end, buffer->end());
    textView->scroll_to(end);
    return false;
}
