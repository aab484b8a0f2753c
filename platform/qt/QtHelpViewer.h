#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/HelpViewer.h"

class QTextBrowser;
class QtWindowSystem;

// The help window: one window for the whole program, showing one topic of the HTML help
// file at a time. A topic is the part of the file between "<!-- topic N -->" and
// "<!-- end topic -->"; links to "#topic-N" show that topic. As desktop help viewers do,
// Escape and Ctrl+W close it and Alt+Left goes back to the topic shown before.
class QtHelpViewer : public HelpViewer {
  public:
    explicit QtHelpViewer(QtWindowSystem& windows);
    ~QtHelpViewer() override;

    bool showTopic(WindowHandle owner, const std::string& path, int context) override;

    // The topic of context in a help file's text; empty when it has none.
    static QString topicOf(const QString& file, int context);

    QWidget* window() const;

  private:
    bool show(int context);
    // Shows the topic of context, keeping the one shown now to go back to.
    bool showNext(int context);
    void goBack();

    QtWindowSystem& windows_;
    std::unique_ptr<QWidget> window_;
    QTextBrowser* browser_ = nullptr;
    QString file_;
    int shown_ = 0;             // the context of the topic on show; 0 before the first
    std::vector<int> earlier_;  // the topics shown before it, the last one latest
    QPointer<QWidget> owner_;   // the window that asked last
};
