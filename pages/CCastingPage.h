#pragma once

// The frame shared by the three casting pages (time, number, character). It owns everything the
// methods have in common: the two combination options with their questions, the stock-code box, the
// online check, the idle and casting animations, the combination rule, the hand-over of the cast to
// the application object, next, abandon, the help texts and the page background.
//
// How a method page uses it:
// - Derive from CCastingPage and pass to its constructor the page's step (kStepTime, ...), its
//   background file ("use_time.bmp", ...), the rectangle of its abandon button 1015 and the page
//   kind's counters: a static of the method class, e.g.
//       static CastingCounters &Counters() { static CastingCounters c; return c; }
//   so the animations go on where the last page of the same kind left them.
// - Its own constructor creates, places, skins and connects its own controls after the frame's.
// - It implements the hooks:
//     TakeNumbers()    at the end of the casting animation: P and Q of the cast, and updates what
//                      the method shows of them (the clock text, the digits, ...);
//     MethodText()     the method text for the record ("时间起卦法", "测字起卦法：龍 馬", ...);
//     MethodName()     the method's name in the help texts ("时间起卦法", ...);
//     PrepareCast()    optional: what the method clears when a cast starts;
//     ClearOwnResult() optional: what the method resets when an option click goes through (its
//                      result display, its picks, ...).
// - It may call:
//     StartCast()       the cast start with the common checks (busy, six-digit stock code); true when
//                       the casting animation runs; the frame then calls TakeNumbers() at its end;
//     StockCodeReady()  the stock-code check alone, with its notice (false: the act is refused);
//     ClearResultDisplay()  empties the common result display (1043, 1044, trigram pictures, 1039);
//     NewRandom()       a generator seeded with the clock's current second, for any draw;
//     AddButton()       a skinned picture button of the page (no border, transparent, white as the
//                       faces' transparent colour), named by its control number;
//     app(), owner(), step(), m_busy, m_top_gua, m_bottom_gua, m_change_yao, m_peihe_way.
//   Questions and notices go through app().services().ask(text, onlyOk).

#include "casting/CastRandom.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <string>

class QLabel;
class QLineEdit;

namespace tanvel {

class CPictureButton;
class CPictureStatic;
class CPredictApp;

// The animation counters, one set per page kind, kept for the whole run.
struct CastingCounters {
    int idle_frame = 1;    // 1..24: next picture of the idle animation
    int cast_frame = 0;    // 0..5: next picture of the casting animation
    int cast_tick = 1;     // 1..20: the casting animation ends when it reaches 20
    int market_status = 1; // 1..4: ends the market status display
};

class CCastingPage : public QWidget {
    Q_OBJECT

public:
    // Combination ways (m_peihe_way).
    enum Way : int { kWayNone = 0, kWayStockCode = 1, kWayMarket = 2 };

    static constexpr int kIdlePeriod = 100;   // ms, timer 11
    static constexpr int kCastPeriod = 100;   // ms, timer 12
    static constexpr int kOnlinePeriod = 800; // ms, timer 10
    static constexpr int kCodePeriod = 300;   // ms, timer 13

    bool IsBusy() const { return m_busy; }
    bool HasResult() const { return m_top_gua != 0; }
    int GetTopGua() const { return m_top_gua; }
    int GetBottomGua() const { return m_bottom_gua; }
    int GetChangeYao() const { return m_change_yao; }
    int GetPeiheWay() const { return m_peihe_way; }
    const CastingCounters &GetCounters() const { return m_counters; }

    // The timers' work, public so that a test can drive a tick without waiting for it.
    void OnOnlineTick(); // timer 10
    void OnIdleTick();   // timer 11
    void OnCastTick();   // timer 12
    void OnCodeTick();   // timer 13
    const QTimer &OnlineTimer() const { return m_online_timer; }
    const QTimer &IdleTimer() const { return m_idle_timer; }
    const QTimer &CastTimer() const { return m_cast_timer; }
    const QTimer &CodeTimer() const { return m_code_timer; }

protected:
    // Two non-negative numbers of one act of casting.
    struct CastNumbers {
        int p = 0;
        int q = 0;
    };

    CCastingPage(CPredictApp &app, QObject *owner, int step, QString background, const QRect &abandonRect,
                 CastingCounters &counters, QWidget *parent);

    virtual CastNumbers TakeNumbers() = 0;
    virtual std::string MethodText() const = 0;
    virtual QString MethodName() const = 0;
    virtual void PrepareCast() {}
    virtual void ClearOwnResult() {}

    bool StartCast();
    bool StockCodeReady();
    void ClearResultDisplay();
    CCastRandom NewRandom();
    CPictureButton *AddButton(const char *number, const QRect &rect, int first, int second);

    CPredictApp &app() const { return m_app; }
    QObject *owner() const { return m_owner; }
    int step() const { return m_step; }

    // 宋体 20 heavy: the stock-code box and the status line (and any text box of a method page).
    static QFont HeavySongFont(int pixelSize = 20);

    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    bool m_busy = false;
    int m_top_gua = 0;
    int m_bottom_gua = 0;
    int m_change_yao = 0;
    int m_peihe_way = kWayNone;
    std::string m_daima; // the stock code as typed

private:
    void CreateControls(const QRect &abandonRect);
    void ConnectControls();
    void OnStockOption();
    void OnMarketOption();
    bool OptionClickAllowed();
    void OnNext();
    void OnAbandon();
    void OnHelp(bool market);
    void OnCodeEdited(const QString &text);
    void FinishCast();

    CPredictApp &m_app;
    QObject *m_owner;
    int m_step;
    QString m_background;
    CastingCounters &m_counters;
    std::string m_cast_code{}; // the stock code as it stood when the cast started

    QTimer m_online_timer{};
    QTimer m_idle_timer{};
    QTimer m_cast_timer{};
    QTimer m_code_timer{};

    CPictureButton *m_stock_option = nullptr; // 1046
    CPictureButton *m_market_option = nullptr; // 1045
    CPictureButton *m_stock_help = nullptr;   // 1048
    CPictureButton *m_market_help = nullptr;  // 1049
    QLineEdit *m_code_edit = nullptr;         // 1047
    QLabel *m_status = nullptr;               // 1096
    CPictureStatic *m_animation = nullptr;    // 1079
    QLabel *m_gua_name = nullptr;             // 1043
    QLabel *m_yao_text = nullptr;             // 1044
    CPictureStatic *m_top_picture = nullptr;  // 1017
    CPictureStatic *m_bottom_picture = nullptr; // 1018
    CPictureButton *m_next = nullptr;         // 1039
    CPictureButton *m_abandon = nullptr;      // 1015
};

} // namespace tanvel
