// quenvor-screengrab FILE.png [--pid PID | --trim | X Y WIDTH HEIGHT [SCALE]]: saves the
// screen of $DISPLAY; only the window of process PID with its frame (--pid), what is not
// the black root window (--trim), or a part of the screen enlarged, for looking at the
// windows under Xvfb and on a desktop.

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply) {
    return {reply, &std::free};
}

bool isViewable(xcb_connection_t* connection, xcb_window_t window) {
    const auto attributes = owned(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Whether window or one of its descendants down to depth levels (a window manager's frame
// holds the client) carries _NET_WM_PID pid.
bool belongsTo(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t pidAtom,
               std::uint32_t pid, int depth) {
    const auto property = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    if (property && xcb_get_property_value_length(property.get()) == 4 &&
        *static_cast<const std::uint32_t*>(xcb_get_property_value(property.get())) == pid) {
        return true;
    }
    if (depth == 0) {
        return false;
    }
    const auto tree =
        owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree) {
        return false;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (belongsTo(connection, children[i], pidAtom, pid, depth - 1)) {
            return true;
        }
    }
    return false;
}

// The largest viewable top-level window (a child of the root: the window manager's frame,
// or the window itself without one) that belongs to the process; 0 when there is none.
xcb_window_t windowOfProcess(std::uint32_t pid) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) {
        return 0;
    }
    xcb_connection_t* connection = x11->connection();
    const auto atom = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, 11, "_NET_WM_PID"), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        return 0;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto tree =
        owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
    if (!tree) {
        return 0;
    }
    xcb_window_t best = 0;
    int bestArea = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (!isViewable(connection, children[i]) ||
            !belongsTo(connection, children[i], atom->atom, pid, 2)) {
            continue;
        }
        const auto geometry = owned(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[i]), nullptr));
        const int area = geometry ? geometry->width * geometry->height : 0;
        if (area > bestArea) {
            best = children[i];
            bestArea = area;
        }
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const bool trim = argc == 3 && QByteArray(argv[2]) == "--trim";
    const bool byProcess = argc == 4 && QByteArray(argv[2]) == "--pid";
    if (argc != 2 && !trim && !byProcess && argc != 6 && argc != 7) {
        std::fprintf(stderr,
                     "usage: quenvor-screengrab FILE.png [--pid PID | --trim | X Y WIDTH HEIGHT "
                     "[SCALE]]\n");
        return 64;
    }
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    QGuiApplication application(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        std::fprintf(stderr, "quenvor-screengrab: no screen\n");
        return 1;
    }
    WId window = 0;
    if (byProcess) {
        const long pid = std::strtol(argv[3], nullptr, 10);
        window = pid > 0 ? windowOfProcess(static_cast<std::uint32_t>(pid)) : 0;
        if (window == 0) {
            std::fprintf(stderr, "quenvor-screengrab: process %s shows no window\n", argv[3]);
            return 1;
        }
    }
    QPixmap picture = screen->grabWindow(window);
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
