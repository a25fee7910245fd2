/*
 * Lists every picture to be produced, each as a name, a logical size and a function that paints it
 * at a given scale. bitmapFiles gives named page and dialog backgrounds plus generated sets: two
 * sizes per kTrigrams entry, 24 bagua frames and 6 taiji frames. embeddedBitmaps gives pictures
 * named by number, most of them button faces from kFaces, two per row. The painting itself happens
 * in the drawing functions each entry points at; these lists only pair them with names and sizes.
 */
#include "drawing/Catalogue.h"

#include "drawing/CastingArt.h"
#include "drawing/Faces.h"
#include "drawing/JournalArt.h"
#include "drawing/PageArt.h"
#include "drawing/Pieces.h"
#include "drawing/Symbols.h"
#include "drawing/Trigrams.h"
#include "drawing/WindowArt.h"

namespace {

// The size of every full-page picture; it must equal the page size that stockCodeLabel paints
// before cropping.
constexpr QSize kPage(810, 590);
constexpr QSize kTrigram(74, 53);
constexpr QSize kSmallTrigram(56, 40); // the "L" forms of the result page
// The animation frames fill the 204×204 window that castingBase draws at (102, 42).
constexpr QSize kAnimation(204, 204);

constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);

// Button faces: the first is shown while the pointer is over the button or it is pressed.
// The main window's column is keyed on black, but for the profile button on red.
struct FaceRow {
    // first and second are the numeric names of a row's two bitmaps, turned into names by
    // QString::number.
    int first;
    int second;
    const char *caption;
    FaceKind kind;
    QRgb key;
    int glyph; // trigram lines beside a column caption
};

// Each row yields two entries in embeddedBitmaps. A caption may appear in several rows, each with
// its own pair of numbers, and for 结果统计 also its own kind. Glyph 0 marks rows that are not
// columns.
constexpr FaceRow kFaces[] = {
    {144, 143, "开始预测", FaceKind::Column, kBlack, 0b111},
    {148, 147, "以往预测", FaceKind::Column, kBlack, 0b010},
    {207, 206, "个人档案", FaceKind::Column, kRed, 0b101},
    {138, 137, "帮助", FaceKind::Column, kBlack, 0b011},
    {142, 141, "关于", FaceKind::Column, kBlack, 0b110},
    {146, 145, "退出", FaceKind::Column, kBlack, 0b000},
    {170, 162, "起卦", FaceKind::Small, kWhite, 0},
    {164, 156, "放弃", FaceKind::Small, kWhite, 0},
    {181, 180, "放弃", FaceKind::Small, kWhite, 0},
    {169, 161, "下一步", FaceKind::Small, kWhite, 0},
    {171, 163, "下一步", FaceKind::Small, kWhite, 0},
    {168, 160, "确认卦象", FaceKind::Small, kWhite, 0},
    {167, 159, "确定", FaceKind::Small, kWhite, 0},
    {166, 158, "取消", FaceKind::Small, kWhite, 0},
    {140, 205, "保存", FaceKind::Small, kWhite, 0},
    {165, 157, "完成", FaceKind::Small, kWhite, 0},
    {185, 184, "查看完毕", FaceKind::Small, kWhite, 0},
    {187, 186, "查看", FaceKind::Small, kWhite, 0},
    {189, 188, "删除", FaceKind::Small, kWhite, 0},
    {191, 190, "更改文字", FaceKind::Small, kWhite, 0},
    {208, 209, "导入文件", FaceKind::Small, kWhite, 0},
    {201, 203, "卦象综评", FaceKind::Medallion, kWhite, 0},
    {200, 202, "决策建议", FaceKind::Medallion, kWhite, 0},
    {195, 194, "?", FaceKind::Hint, kWhite, 0},
    {155, 172, "", FaceKind::Option, kWhite, 0}, // chosen / not chosen
    {224, 223, "结果统计", FaceKind::Column, kBlack, 0b100},
    {213, 214, "清除", FaceKind::Small, kWhite, 0},
    {215, 216, "记录结果", FaceKind::Small, kWhite, 0},
    {217, 218, "结果统计", FaceKind::Small, kWhite, 0},
    {219, 220, "导入行情", FaceKind::Small, kWhite, 0},
    {221, 222, "导出表格", FaceKind::Small, kWhite, 0},
    {225, 226, "撤销上次导入", FaceKind::Small, kWhite, 0},
    {231, 232, "保存图片", FaceKind::Small, kWhite, 0},
    {233, 234, "复制图片", FaceKind::Small, kWhite, 0},
};

// The row is captured by value, so the function stays valid after the loop. The size argument is
// unused because face works from the kind, and the entry's size comes from faceSize of that same
// kind.
std::function<QImage(QSize, qreal)> faceMaker(const FaceRow &row, bool first)
{
    return [row, first](QSize, qreal scale) {
        return face(row.kind, QString::fromUtf8(row.caption), row.key, first, row.glyph, scale);
    };
}

} // namespace

std::vector<Picture> bitmapFiles()
{
    // Each entry's size is the one its painter receives.
    std::vector<Picture> files = {
        {"gr.bmp", {1000, 700}, mainWindow},
        {"start.bmp", kPage, methodChoicePage},
        {"use_time.bmp", kPage, [](QSize s, qreal r) { return castingPage(s, r, CastMethod::Time); }},
        {"use_num.bmp", kPage, [](QSize s, qreal r) { return castingPage(s, r, CastMethod::Number); }},
        {"use_word.bmp", kPage, [](QSize s, qreal r) { return castingPage(s, r, CastMethod::Character); }},
        {"use_finish.bmp", kPage, confirmPage},
        {"use_result.bmp", kPage, resultPage},
        {"use_history.bmp", kPage, historyPage},
        {"use_player.bmp", kPage, profilePage},
        {"use_journal.bmp", kPage, journalPage},
        {"use_import.bmp", {660, 470}, importPreview},
        {"select_date.bmp", {456, 316}, setupDialog},
        {"use_ask.bmp", {408, 270}, askDialog},
        {"use_advice.bmp", {502, 302}, adviceWindow},
        {"use_score.bmp", {502, 302}, scoreWindow},
        {"about.bmp", {350, 230}, aboutBox},
        {"is_sel_daima.bmp", {133, 35}, [](QSize s, qreal r) { return stockCodeLabel(s, r, true); }},
        {"not_sel_daima.bmp", {133, 35}, [](QSize s, qreal r) { return stockCodeLabel(s, r, false); }},
        {"八卦空白.bmp", kTrigram, [](QSize s, qreal r) { return trigramPicture(s, r, -1); }},
    };
    // Each trigram yields a full-size picture and an "L"-prefixed small one, both drawn by
    // trigramPicture with its lines. The blank entry above passes -1 instead.
    for (const Trigram &t : kTrigrams) {
        const QString name = QString::fromUtf8(t.name) + QStringLiteral(".bmp");
        const int lines = t.lines;
        files.push_back({name, kTrigram, [lines](QSize s, qreal r) { return trigramPicture(s, r, lines); }});
        files.push_back(
            {QStringLiteral("L") + name, kSmallTrigram, [lines](QSize s, qreal r) { return trigramPicture(s, r, lines); }});
    }
    // Frames named 1.bmp to 24.bmp, with k passed as the frame number.
    for (int k = 1; k <= 24; ++k)
        files.push_back({QStringLiteral("%1.bmp").arg(k), kAnimation, [k](QSize s, qreal r) { return baguaFrame(s, r, k); }});
    // Frames named taiji_bagua0.bmp to taiji_bagua5.bmp, with k from 0.
    for (int k = 0; k < 6; ++k)
        files.push_back(
            {QStringLiteral("taiji_bagua%1.bmp").arg(k), kAnimation, [k](QSize s, qreal r) { return taijiFrame(s, r, k); }});
    return files;
}

std::vector<Picture> embeddedBitmaps()
{
    // Names here are numbers as strings. The three parchment entries use one painter at three
    // sizes.
    std::vector<Picture> bitmaps = {
        {"128", {64, 64}, appIcon},
        {"178", {660, 48}, parchment},  // text box of the result page
        {"179", {660, 90}, parchment},  // analysis box of the result page
        {"211", {83, 22}, parchment},   // stock-code box
        {"210", {10, 10}, chartDot},
        {"212", {212, 20}, [](QSize s, qreal r) { return webAddress(s, r, QString::fromLatin1(kWebAddress)); }},
    };
    // Both states of each face row take the size of its kind.
    for (const FaceRow &row : kFaces) {
        const QSize size = faceSize(row.kind);
        bitmaps.push_back({QString::number(row.first), size, faceMaker(row, true)});
        bitmaps.push_back({QString::number(row.second), size, faceMaker(row, false)});
    }
    return bitmaps;
}
