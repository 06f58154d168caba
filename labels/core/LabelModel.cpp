/*
 * Six fixed label stocks, made once on first use and kept for the whole run, so the references and
 * pointers handed out stay valid. The accessors pick a stock by its place in the array, named()
 * picks one by name, and names() lists them in that same order.
 */
#include "LabelModel.h"

#include <array>

namespace {

const std::array<LabelModel, 6> &models()
{
    // Fields not given keep their defaults: only strips (11) and harvest (12) deal page by page,
    // only matrix reads a heading line, and the other four order alphabetically only.
    static const std::array<LabelModel, 6> all = {{
        {.name = QStringLiteral("strips"), .tableName = QStringLiteral("cdsTempDados"),
         .projectFile = QStringLiteral("relatorios\\relatorio_etiq_inicio.rav"),
         .connectionName = QStringLiteral("RvDataSetConnection1"), .labelsPerPage = 11},
        {.name = QStringLiteral("harvest"), .tableName = QStringLiteral("cdsEtiqcolheita"),
         .projectFile = QStringLiteral("relatorios\\relatorio_etiqcolheita.rav"),
         .connectionName = QStringLiteral("RvdscColheita"), .labelsPerPage = 12},
        {.name = QStringLiteral("matrix"), .tableName = QStringLiteral("cdsEtiqMatricial"),
         .projectFile = QStringLiteral("relatorios\\relatorio_lenzimatricial.rav"),
         .connectionName = QStringLiteral("RvDataSetConnMatricial"), .firstLineIsHeading = true},
        // Roll stocks, one label a page, which no window offers: mirant-batch only.
        {.name = QStringLiteral("thermal"), .tableName = QStringLiteral("cdsEtiqTermica"),
         .projectFile = QStringLiteral("relatorios\\etiqueta_termica.rav"),
         .connectionName = QStringLiteral("RvDataSetConnTermica")},
        {.name = QStringLiteral("slp-2rle"), .tableName = QStringLiteral("cdsEtiq2RLE"),
         .projectFile = QStringLiteral("relatorios\\etiqueta_slp_2RLE.rav"),
         .connectionName = QStringLiteral("RvDataSetConn2RLE")},
        {.name = QStringLiteral("slp-srl"), .tableName = QStringLiteral("cdsEtiqSRL"),
         .projectFile = QStringLiteral("relatorios\\etiqueta_slp_SRL.rav"),
         .connectionName = QStringLiteral("RvDataSetConnSRL")},
    }};
    return all;
}

} // namespace

QString LabelModel::projectFileName() const
{
    // lastIndexOf gives -1 without a backslash, so mid(0) keeps the whole text; otherwise what
    // follows the last backslash is kept, "etiqueta_termica.rav" for thermal.
    return projectFile.mid(projectFile.lastIndexOf(u'\\') + 1);
}

namespace LabelModels {

const LabelModel &strips()
{
    // These indexes follow the array's order, so moving an entry changes which stock each accessor
    // returns.
    return models()[0];
}

const LabelModel &harvest()
{
    return models()[1];
}

const LabelModel &matrix()
{
    return models()[2];
}

const LabelModel *named(QStringView name)
{
    for (const LabelModel &model : models()) {
        // An exact match, case included: "Strips" finds nothing.
        if (model.name == name)
            return &model;
    }
    return nullptr;
}

QStringList names()
{
    QStringList list;
    for (const LabelModel &model : models())
        list << model.name;
    return list;
}

} // namespace LabelModels
