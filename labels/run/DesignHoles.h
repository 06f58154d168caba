#pragma once

#include "LabelDesign.h"
#include "LabelStock.h"

#include <QStringList>

// Nothing printed over a label's hole (a disc's middle) reaches the paper: a job
// whose design puts an item there stops before anything is printed.

// The design's items that reach into a hole of the stock's labels, named as a
// user names them ("the symbol", "the text Rep.: [Rep]"); none when all keep clear.
QStringList itemsOverHoles(const LabelDesign &design, const LabelStock &stock);

// AppError naming those items, when there are any.
void requireClearOfHoles(const LabelDesign &design, const LabelStock &stock);
