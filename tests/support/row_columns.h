#pragma once

// Reading a screen's list models in tests: one role of every row, in order.

#include <row_list_model.h>

#include <QString>
#include <QStringList>

namespace row_columns {

inline QStringList column(const tollvane::ui::RowListModel* model, const char* role) {
    QStringList out;
    for (int i = 0; i < model->count(); ++i)
        out.append(model->row(i).value(QString::fromLatin1(role)).toString());
    return out;
}

} // namespace row_columns
