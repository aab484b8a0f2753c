#include "platform/qt/QtHelpViewer.h"

#include <QFile>
#include <QKeySequence>
#include <QShortcut>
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
    return showNext(context);
}

bool QtHelpViewer::showNext(int context) {
    const int before = shown_;
    if (!show(context)) {
        return false;
    }
    if (before != 0 && before != context) {
        earlier_.push_back(before);
    }
    return true;
}

void QtHelpViewer::goBack() {
    if (!earlier_.empty()) {
        const int context = earlier_.back();
        earlier_.pop_back();
        show(context);
    }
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
                showNext(fragment.mid(6).toInt());
            }
        });
        for (const QKeySequence& keys :
             {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
            QObject::connect(new QShortcut(keys, window_.get()), &QShortcut::activated,
                             window_.get(), &QWidget::close);
        }
        QObject::connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), window_.get()),
                         &QShortcut::activated, window_.get(), [this] { goBack(); });
        window_->resize(560, 520);
    }
    // The style of the file's head applies to every topic.
    const int headEnd = file_.indexOf("</head>");
    const QString head = headEnd < 0 ? QString() : file_.left(headEnd + 7);
    browser_->setHtml(head + "<body>" + topic + "</body></html>");
    shown_ = context;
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
