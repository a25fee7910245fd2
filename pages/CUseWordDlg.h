#pragma once

// The character method's casting page: twenty characters drawn from jtz.txt are offered on buttons;
// the user picks two by intuition, and the second pick starts the cast. Each pick is the traditional
// form from ftz.txt at the same offset, and its value is the stroke section it stands in.

#include "CCastingPage.h"
#include "casting/CharacterDraw.h"

#include <array>
#include <string>

class QLabel;

namespace tanvel {

class CUseWordDlg : public CCastingPage {
    Q_OBJECT

public:
    CUseWordDlg(CPredictApp &app, QObject *owner, QWidget *parent = nullptr);

    // The animation counters of every character page of this run.
    static CastingCounters &Counters();

    // Offers twenty characters afresh (更改文字): at any time, also during a cast; picks and result stay.
    void DrawWords();

    const CCharacterDraw &GetDraw() const { return m_draw; }
    // The picks as GBK bytes (two each), empty when not picked, and their stroke values.
    const std::string &GetWord1() const { return m_word1; }
    const std::string &GetWord2() const { return m_word2; }
    int GetBihua1() const { return m_bihua1; }
    int GetBihua2() const { return m_bihua2; }

protected:
    CastNumbers TakeNumbers() override;
    std::string MethodText() const override;
    QString MethodName() const override;
    void ClearOwnResult() override;

private:
    void CreateOwnControls();
    void OnWord(int k);
    void OnHint();

    std::string m_jtz_text{}; // GBK bytes of jtz.txt, empty when it is missing
    std::string m_ftz_text{}; // GBK bytes of ftz.txt
    CCharacterDraw m_draw{};  // markers, offered positions, characters and their stroke values
    std::string m_word1{};    // the first pick, traditional form (GBK)
    std::string m_word2{};    // the second pick
    int m_bihua1 = 0;
    int m_bihua2 = 0;

    std::array<CPictureButton *, CCharacterDraw::kWordCount> m_word_buttons{}; // 1051 … 1070
    QLabel *m_pick1 = nullptr; // 1071
    QLabel *m_pick2 = nullptr; // 1072
};

} // namespace tanvel
