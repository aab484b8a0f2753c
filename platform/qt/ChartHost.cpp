#include "platform/qt/ChartHost.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

#include "platform/qt/QtCanvas.h"

ChartHost::ChartHost(QWidget* parent) : QWidget(parent) {
    // It paints every pixel itself, so its updates never repaint the window under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize ChartHost::imageSize() const {
    QSize limit(4096, 4096);
    if (const QScreen* shown = screen()) {
        limit = shown->virtualSize();
    }
    return size().boundedTo(limit).expandedTo(QSize(1, 1));
}

std::unique_ptr<Canvas> ChartHost::canvas() {
    if (!scaled_) {
        // One picture's texts, and the last one's (a picture of the control's own ends its
        // paint itself).
        cache_.texts.paintEnded();
    }
    const QSize size = imageSize();
    PictureRecorder::Answers answers;
    answers.textExtent = [this](const Font& font, const std::string& text) {
        const CanvasCache::MadeFont& made = cache_.font(font);
        return TextExtent{cache_.texts.advance(made.metrics, text), made.metrics.height()};
    };
    answers.kept = [this, size](int key) {
        const auto found = cache_.pictures.find(key);
        if (found == cache_.pictures.end() || found->second.size() != size) {
            return false;
        }
        keptKey_ = key;
        return true;
    };
    answers.keep = [this, size](int key, const RecordedPicture& drawn) {
        // Drawn once in a picture of its own, which goes when the part is kept.
        QImage image = blankPicture(size);
        {
            QtCanvas canvas(image, nullptr, &cache_);
            drawn.drawOn(canvas);
            canvas.keep(key);
        }
        keptKey_ = key;
    };
    keptKey_ = -1;
    return std::make_unique<PictureRecorder>(std::move(answers),
                                             [this, size](RecordedPicture&& picture, bool) {
                                                 pictureSize_ = size;
                                                 recorded(std::move(picture));
                                             });
}

void ChartHost::recorded(RecordedPicture&& picture) {
    picture_ = std::move(picture);
    imageDrawn_ = false;
    if (scaled_) {
        // Shown from the picture of its own: drawn now, and only what changed shown anew.
        drawOwnPicture();
        update(cache_.changed);
        return;
    }
    if (keptKey_ < 0) {
        drawn_ = QRegion(QRect(QPoint(), pictureSize_));  // it draws every pixel
    } else {
        QtCanvas boxes(nullptr, QRect(QPoint(), pictureSize_), cache_);
        picture_.drawOn(boxes);
        drawn_ = boxes.drawnRegion();
    }
    asked_ = storeKnown_ ? (storeDrawn_ + drawn_).boundingRect() : QRect(QPoint(), pictureSize_);
    showPart(asked_);
}

void ChartHost::showIn(QImage& store) {
    if (pictureSize_.isEmpty() || store.size() != pictureSize_) {
        return;
    }
    QPainter painter(&store);
    painter.setClipRect(asked_);
    drawInStore(painter, store, QPoint(), QRegion(asked_));
    asked_ = QRect();
}

void ChartHost::drawInto(QImage& image) {
    QtCanvas canvas(image, nullptr, &cache_);
    if (keptKey_ >= 0) {
        canvas.drawKept(keptKey_);
    }
    picture_.drawOn(canvas);
}

void ChartHost::drawOwnPicture() {
    if (image_.size() != pictureSize_) {
        image_ = blankPicture(pictureSize_);
    }
    drawInto(image_);
    imageDrawn_ = true;
}

QImage ChartHost::picture() {
    if (pictureSize_.isEmpty()) {
        return QImage();
    }
    QImage image = blankPicture(pictureSize_);
    drawInto(image);
    return image;
}

void ChartHost::drawInStore(QPainter& painter, QImage& store, QPoint offset,
                            const QRegion& region) {
    if (!storeKnown_) {
        storeDrawn_ = QRegion(QRect(QPoint(), pictureSize_));
        storeKnown_ = true;
    }
    if (keptKey_ >= 0) {
        const CanvasCache::KeptPicture& kept = cache_.pictures[keptKey_];
        if (!CanvasCache::copyPixelsAt(kept, store, storeDrawn_ & region, offset)) {
            // A store of another format: the picture drawn by Qt.
            CanvasCache::copyRegion(painter, kept.image(), storeDrawn_ & region);
        }
    }
    {
        QtCanvas canvas(&painter, QRect(QPoint(), pictureSize_), cache_);
        picture_.drawOn(canvas);
    }
    storeDrawn_ = (storeDrawn_ - region) + (drawn_ & region);
}

void ChartHost::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (pictureSize_.isEmpty() || pictureSize_ != imageSize()) {
        // Not drawn at this size yet: an etched frame on the window's colour.
        storeKnown_ = false;
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(rect().adjusted(0, 0, -2, -2));
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
        return;
    }
    const QRegion& region = event->region();
    // Straight into the window's backing store where it is an image of the control's
    // pixels (no scaling) holding what this control painted last.
    QPaintDevice* device = painter.paintEngine()->paintDevice();
    QBackingStore* store = window()->backingStore();
    const QTransform& offset = painter.deviceTransform();
    if (store != nullptr && device == store->paintDevice() &&
        device->devType() == QInternal::Image && offset.type() <= QTransform::TxTranslate &&
        keptKey_ >= 0) {
        auto& image = static_cast<QImage&>(*device);
        if (image.devicePixelRatio() == 1.0) {
            if (!region.boundingRect().intersected(rect()).isEmpty() &&
                !asked_.contains(region.boundingRect())) {
                storeKnown_ = false;  // painted for something else: all anew
            }
            drawInStore(painter, image, QPoint(qRound(offset.dx()), qRound(offset.dy())), region);
            asked_ = QRect();
            scaled_ = false;
            image_ = QImage();
            fillBeyondPicture(painter);
            return;
        }
    }
    // Elsewhere (a scaled store, a grab): the picture of the control's own, shown.
    storeKnown_ = false;
    scaled_ = true;
    if (!imageDrawn_) {
        drawOwnPicture();
    }
    CanvasCache::copyRegion(painter, image_, region);
    fillBeyondPicture(painter);
}

void ChartHost::fillBeyondPicture(QPainter& painter) {
    if (pictureSize_ == size()) {
        return;
    }
    // Beyond the desktop: nothing to see there.
    const QColor window = palette().color(QPalette::Window);
    painter.fillRect(QRect(pictureSize_.width(), 0, width() - pictureSize_.width(), height()),
                     window);
    painter.fillRect(
        QRect(0, pictureSize_.height(), pictureSize_.width(), height() - pictureSize_.height()),
        window);
}

QImage ChartHost::blankPicture(QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    return image;
}

void ChartHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    storeKnown_ = false;
    update();
}

void ChartHost::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    storeKnown_ = false;
}
