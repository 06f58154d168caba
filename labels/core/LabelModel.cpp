#include "LabelModel.h"

#include <array>

namespace {

const std::array<LabelModel, 6> &models()
{
    static const std::array<LabelModel, 6> all = {{
        {QStringLiteral("strips"), QStringLiteral("cdsTempDados"),
         QStringLiteral("relatorios\\relatorio_etiq_inicio.rav"), QStringLiteral("RvDataSetConnection1"), false, 11},
        {QStringLiteral("harvest"), QStringLiteral("cdsEtiqcolheita"),
         QStringLiteral("relatorios\\relatorio_etiqcolheita.rav"), QStringLiteral("RvdscColheita"), false, 12},
        {QStringLiteral("matrix"), QStringLiteral("cdsEtiqMatricial"),
         QStringLiteral("relatorios\\relatorio_lenzimatricial.rav"), QStringLiteral("RvDataSetConnMatricial"), true, 0},
        // Roll stocks, one label a page, which no window offers: mirant-batch only.
        {QStringLiteral("thermal"), QStringLiteral("cdsEtiqTermica"),
         QStringLiteral("relatorios\\etiqueta_termica.rav"), QStringLiteral("RvDataSetConnTermica"), false, 0},
        {QStringLiteral("slp-2rle"), QStringLiteral("cdsEtiq2RLE"),
         QStringLiteral("relatorios\\etiqueta_slp_2RLE.rav"), QStringLiteral("RvDataSetConn2RLE"), false, 0},
        {QStringLiteral("slp-srl"), QStringLiteral("cdsEtiqSRL"),
         QStringLiteral("relatorios\\etiqueta_slp_SRL.rav"), QStringLiteral("RvDataSetConnSRL"), false, 0},
    }};
    return all;
}

} // namespace

QString LabelModel::projectFileName() const
{
    return projectFile.mid(projectFile.lastIndexOf(u'\\') + 1);
}

namespace LabelModels {

const LabelModel &strips()
{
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
