#include "platform/qt/QtHelpViewer.h"

#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <functional>

#include "platform/qt/QtWindowSystem.h"

namespace {

// The keys of a desktop help viewer, on the keys that reach the help window (its text has
// the focus): Escape and Ctrl+W close it, Alt+Left goes back. Taken before the text sees
// them, which would take Alt+Left for a history of its own that this window does not use.
// Keys that go to another window, a dialog over which the help stands, stay that window's.
class HelpWindowKeys : public QObject {
  public:
    HelpWindowKeys(QObject* parent, std::function<void()> close, std::function<void()> back)
        : QObject(parent), close_(std::move(close)), back_(std::move(back)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return QObject::eventFilter(watched, event);
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeyCombination keys = key->keyCombination();
        if (keys == QKeyCombination(Qt::Key_Escape) || keys == (Qt::CTRL | Qt::Key_W)) {
            close_();
            return true;
        }
        if (keys == (Qt::ALT | Qt::Key_Left)) {
            back_();
            return true;
        }
        return false;
    }

  private:
    std::function<void()> close_;
    std::function<void()> back_;
};

}  // namespace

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
        auto* keys = new HelpWindowKeys(
            window_.get(), [this] { window_->close(); }, [this] { goBack(); });
        window_->installEventFilter(keys);
        browser_->installEventFilter(keys);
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
