// quenvor-screengrab FILE.png [--trim | X Y WIDTH HEIGHT [SCALE]]: saves the screen of
// $DISPLAY, only what is not the black root window (--trim), or a part of it enlarged, for
// looking at the windows under Xvfb.
// quenvor-screengrab --pixels X Y [X Y ...]: prints the colour of each screen pixel as
// rrggbb, one a line, for tests that read the screen.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc >= 4 && argc % 2 == 0 && QByteArray(argv[1]) == "--pixels") {
        QGuiApplication application(argc, argv);
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr) {
            std::fprintf(stderr, "quenvor-screengrab: no screen\n");
            return 1;
        }
        const QImage image = screen->grabWindow(0).toImage();
        for (int i = 2; i + 1 < argc; i += 2) {
            const QPoint at(std::atoi(argv[i]), std::atoi(argv[i + 1]));
            const QRgb pixel = image.valid(at) ? image.pixel(at) : 0;
            std::printf("%06x\n", static_cast<unsigned>(pixel & 0xFFFFFF));
        }
        return 0;
    }
    const bool trim = argc == 3 && QByteArray(argv[2]) == "--trim";
    if (argc != 2 && !trim && argc != 6 && argc != 7) {
        std::fprintf(stderr,
                     "usage: quenvor-screengrab FILE.png [--trim | X Y WIDTH HEIGHT [SCALE]]\n");
        return 64;
    }
    QGuiApplication application(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        std::fprintf(stderr, "quenvor-screengrab: no screen\n");
        return 1;
    }
    QPixmap picture = screen->grabWindow(0);
    if (trim) {
        const QImage image = picture.toImage();
        QRect used;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if ((image.pixel(x, y) & 0xFFFFFF) != 0) {
                    used |= QRect(x, y, 1, 1);
                }
            }
        }
        if (!used.isEmpty()) {
            picture = picture.copy(used);
        }
    } else if (argc >= 6) {
        picture = picture.copy(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                               std::atoi(argv[5]));
        const int scale = argc == 7 ? std::max(1, std::atoi(argv[6])) : 1;
        picture =
            picture.scaled(picture.size() * scale, Qt::KeepAspectRatio, Qt::FastTransformation);
    }
    if (!picture.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "quenvor-screengrab: could not save %s\n", argv[1]);
        return 1;
    }
    return 0;
}
