#!/usr/bin/env python3
"""Writes res/beside/exp.kx: the sample profile shipped beside the program.

A profile is GBK text with CR LF line breaks. The page reads three sections out of it: the birth
chart between 【八字排盘】 and 【八字排盘完】, the short reading between 【八字简批】 and
【八字简批完】, and the 14 bytes after 【财运走势】 (first year "B".."K" = 2011..2020, first month
"1".."9"/"A".."C", then twelve values "0".."9"/"A".."Z"). Everything else is free text.

The user is fictional. His chart: born 1979-08-23 at 10:30, a male (乾造) of the 己未 year; the
pillars 己未 壬申 壬戌 乙巳 (day counted from 1900-01-01 = 甲戌; the month after 立秋; the hour
stem by the day stem), the ten-year periods counted backwards as for a man born in a yin year.

Usage: tools/make_sample_profile.py [output]   (default: res/beside/exp.kx beside this folder)
"""

import pathlib
import sys

CHART = """\
  姓名：林远舟（示例用户）      性别：男（乾造）
  出生：公历1979年8月23日 上午10时30分（巳时）

            年柱    月柱    日柱    时柱
    天干    己      壬      壬      乙
    地支    未      申      戌      巳
    十神    正官    比肩    日主    伤官

  大运（四岁起运，逆行）：
    辛未    庚午    己巳    戊辰    丁卯    丙寅
"""

READING = """\
    日主壬水生于申月，金水相生，身旺有根。年柱己未与日支戌土官杀较重，为人守规矩、重信用，做事讲分寸。时干乙木伤官透出，思路灵活，善于分析；巳火为财，藏于时支，宜以稳求财，不宜冒进。

    投资方面：性格偏于稳健，适合中长线、分批建仓，忌追涨杀跌，也忌重仓押在一只股票上。火土当旺的月份宜多看少动，控制仓位；金水得力的月份可适当积极。

    温馨提示：命理分析仅供参考，股市有风险，入市需谨慎。
"""

# 2013-03 to 2014-02; values 0..6 keep the chart inside its frame.
TREND = "D3" + "235465321345"

HEADER = """Corvix 用户资料文件
制作：易学顾问工作室
说明：本文件供“周易Quillon”的个人档案页面读取，请勿改动带【】的标记。
（本示例文件由 tools/make_sample_profile.py 生成，用户资料纯属虚构。）
"""

FOOTER = """
（财运走势自2013年3月起，共十二个月，数值越高表示财运越旺。）
"""


def profile() -> str:
    assert len(TREND) == 14
    return (HEADER + "\n【八字排盘】" + CHART + "【八字排盘完】\n\n【八字简批】" + READING
            + "【八字简批完】\n\n【财运走势】" + TREND + "\n" + FOOTER)


def main() -> None:
    here = pathlib.Path(__file__).resolve().parent
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here.parent / "res" / "beside" / "exp.kx"
    data = profile().replace("\n", "\r\n").encode("gbk")
    assert len(data) <= 50000
    out.write_bytes(data)


if __name__ == "__main__":
    main()
