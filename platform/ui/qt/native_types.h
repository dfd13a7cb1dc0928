// What the shared headers of the UI layer name of Qt: text is QString, a control's native widget
// a QWidget, and what reaches a control from the toolkit a QEvent.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class QEvent;

using TString = QString;
using TStringList = QStringList;
using TNativeWidget = QWidget;
using TNativeEvent = QEvent;
