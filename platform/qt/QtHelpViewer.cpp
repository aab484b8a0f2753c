#include "platform/qt/QtHelpViewer.h"

#include <QFile>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include "platform/qt/QtWindowSystem.h"

QtHelpViewer::QtHelpViewer(QtWindowSystem& windows) : windows_(windows) {}

QtHelpViewer::~QtHelpViewer() = default;

QWidget* QtHelpViewer::window() const {
    return window_.get();
}

QString QtHelpViewer::topicOf(const QString& file, int context) {
    const QString begin = QString("<!-- topic %1 -->").arg(context);
    const int start = file.indexOf(begin);
    if (start < 0) {
        return QString();
    }
    const int end = file.indexOf("<!-- end topic -->", start);
    return file.mid(start + begin.size(), end < 0 ? -1 : end - start - begin.size());
}

bool QtHelpViewer::showTopic(WindowHandle owner, const std::string& path, int context) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    file_ = QString::fromUtf8(file.readAll());
    owner_ = windows_.widget(owner);
    return show(context);
}

bool QtHelpViewer::show(int context) {
    const QString topic = topicOf(file_, context);
    if (topic.isEmpty()) {
        return false;
    }
    if (!window_) {
        window_ = std::make_unique<QWidget>(nullptr, Qt::Window);
        window_->setWindowTitle("Quenvor Help");
        window_->setWindowIcon(windows_.productIcon());
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        browser_ = new QTextBrowser(window_.get());
        browser_->setOpenLinks(false);
        layout->addWidget(browser_);
        QObject::connect(browser_, &QTextBrowser::anchorClicked, browser_, [this](const QUrl& url) {
            const QString fragment = url.fragment();
            if (fragment.startsWith("topic-")) {
                show(fragment.mid(6).toInt());
            }
        });
        window_->resize(560, 520);
    }
    // The style of the file's head applies to every topic.
    const int headEnd = file_.indexOf("</head>");
    const QString head = headEnd < 0 ? QString() : file_.left(headEnd + 7);
    browser_->setHtml(head + "<body>" + topic + "</body></html>");
    // Transient for the window that asked, so that a modal dialog asking for help does not
    // block the help window.
    window_->winId();
    if (owner_ != nullptr && owner_->windowHandle() != nullptr) {
        window_->windowHandle()->setTransientParent(owner_->windowHandle());
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    return true;
}
