#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// A kind of label stock: what its job window and mirant-batch both need to know.
struct LabelModel
{
    QString name;           // mirant-batch's --model
    QString tableName;      // the label table, "cdsTempDados"
    QString projectFile;    // the report project, relative to the current directory
    QString connectionName; // the dataset connection the project takes its rows from
    bool firstLineIsHeading = false; // the CSV file's first line names the columns
    int labelsPerPage = 0;  // EtiquetasPorPagina of the page-by-page order; 0: alphabetical only

    bool ordersPageByPage() const { return labelsPerPage > 0; }
    // The project's file name without its folder.
    QString projectFileName() const;
};

namespace LabelModels {

const LabelModel &strips();  // A4 Laser Film, strips
const LabelModel &harvest(); // A4 Laser Film, harvest
const LabelModel &matrix();  // continuous labels on a dot-matrix printer

// By mirant-batch's name; nullptr for none.
const LabelModel *named(QStringView name);
QStringList names(); // "strips", "harvest", "matrix", "thermal", "slp-2rle", "slp-srl"

} // namespace LabelModels
