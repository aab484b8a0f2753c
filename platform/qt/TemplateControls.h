#pragma once

#include <QRect>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/WindowTemplate.h"

class ChartHost;
class QLabel;
class QObject;
class QPushButton;
class QWidget;

// The controls of one window, built from its template and found by id. One small function
// makes each kind of control; one ending, shared by every kind, places it, applies the
// template's starting-disabled flag and notes which control a static text names.
class TemplateControls {
  public:
    // Sends a control's command with its notification code to the window's procedure.
    using Command = std::function<void(int id, int notification)>;
    // Dialog units to pixels of the window's font: a rectangle in units gives pixels.
    using ToPixels = std::function<QRect(const ControlTemplate&)>;

    // keyFilter, when given, watches the keys of every push button.
    TemplateControls(QWidget& window, ToPixels toPixels, Command command, QObject* keyFilter);

    // Builds every control of the template, in its order, then names each control by the
    // static text that stands for it and fits check boxes to their texts.
    void build(std::span<const ControlTemplate> controls);

    QWidget* control(int id) const;
    ChartHost* chartHost(int id) const;
    // The id of the dialog's default push button, -1 when it has none.
    int defaultButton() const { return defaultButton_; }

  private:
    QWidget* add(const ControlTemplate& c);
    QWidget* pushButton(const ControlTemplate& c);
    QWidget* iconButton(const ControlTemplate& c);
    // What every push button of a template shares: Enter handled by the window's key
    // filter, a click sent as the control's command.
    QWidget* clickable(QPushButton* button, int id);
    QWidget* staticText(const ControlTemplate& c);
    QWidget* dropDownList(const ControlTemplate& c, QRect& geometry);
    QWidget* picture(const ControlTemplate& c, QRect& geometry);
    QWidget* edit(const ControlTemplate& c);
    QWidget* checkBox(const ControlTemplate& c);
    QWidget* trackbar();
    QWidget* frame();
    QWidget* chart(const ControlTemplate& c);
    QWidget* progressBar(const ControlTemplate& c);
    void finish(QWidget* widget, const ControlTemplate& c, const QRect& geometry);
    void widenCheckBoxesToTheirText();

    QWidget& window_;
    ToPixels toPixels_;
    Command command_;
    QObject* keyFilter_;
    std::map<int, QWidget*> controls_;
    std::map<int, ChartHost*> chartHosts_;
    int defaultButton_ = -1;
    std::vector<std::pair<QLabel*, int>> labelsFor_;  // static texts and the ids they name
};
