#pragma once

class QWidget;

// The id a dialog template gives a control (8 for "Close", 100 for a combo box ...). Context help
// finds a control's help topic by it. Qt widgets have no such id, so it is kept on the widget.
void UtlSetControlId(QWidget *control, int id);

// The id of `widget`, or of the nearest widget above it inside the same window that has one
// (the viewport of a list belongs to the list); 0 when none has an id.
int UtlControlId(const QWidget *widget);
