#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "platform/HelpViewer.h"

class QTextBrowser;
class QtWindowSystem;

// The help window: one window for the whole program, showing one topic of the HTML help
// file at a time. A topic is the part of the file between "<!-- topic N -->" and
// "<!-- end topic -->"; links to "#topic-N" show that topic.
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

    QtWindowSystem& windows_;
    std::unique_ptr<QWidget> window_;
    QTextBrowser* browser_ = nullptr;
    QString file_;
    QPointer<QWidget> owner_;  // the window that asked last
};
