#pragma once

#include <QComboBox>

// A combo box that only selects from its rows. Its list drops under the field, as many
// whole rows high as the template's height (field and list together) allows, with a
// scroll bar for the others; not a menu of every row laid over the field.
class DropDownList : public QComboBox {
  public:
    // templateHeight: the pixels of field and dropped list together.
    DropDownList(QWidget* parent, int templateHeight);

    void showPopup() override;

    // Makes the application's style, as it is otherwise, drop every combo box's list under
    // its field. Best before the first widget is made: a change of style polishes every
    // widget again. Does nothing when done before.
    static void installListStyle();

  private:
    int templateHeight_;
};
