#include "meridians.h"

// Positions are in figure space (figure.h). A cun on the trunk is about 10 units across and 11
// down (sternal notch y 133, nipples 210, xiphoid 232, navel 320, pubic bone 388), about 10 on
// the thigh and 11 on the shin.

namespace {

const QColor wood(0x2f, 0x86, 0x4a);
const QColor fire(0xc7, 0x3b, 0x2c);
const QColor earth(0xa8, 0x6d, 0x12);
const QColor metal(0x45, 0x6a, 0x8c);
const QColor water(0x25, 0x4a, 0x9c);

const View F = View::Front;
const View B = View::Back;
const View S = View::Side;
const View M = View::Medial;

Panel whole(View view, QRectF target)
{
    return { view, figureBounds(view).adjusted(-4, -4, 4, 4), target };
}

Panel inset(View view, QRectF source, QRectF target, const char *caption, QRectF markOnMain = {})
{
    return { view, source, target, caption, true, markOnMain };
}

// The same with the dashed line from its mark routed by hand (see Panel).
Panel joined(Panel panel, QPointF onMark, QPointF onInset)
{
    panel.joinOnMark = onMark;
    panel.joinOnInset = onInset;
    return panel;
}

// Arm and hand points follow the limb as drawn: s = 1 is the elbow crease, s = 2 the wrist
// crease; a cun is 1/12 of s on the forearm and about 0.082 on the upper arm.
QPointF arm(View view, double s, double across)
{
    return armPoint(view, s, across);
}

QPointF hand(View view, double u, double v)
{
    return handPoint(view, u, v);
}

// clang-format off
// Common layouts.
const QRectF leftWide(0, 80, 330, 498);    // front figure with an inset on the right
const QRectF leftNarrow(0, 80, 246, 498);  // front figure with a wide inset on the right
const QRectF leftBack(0, 80, 300, 498);    // back figure with insets on the right
const QRectF leftSide(10, 80, 230, 498);   // side figure with an inset on the right
const QRectF leftHand(0, 80, 400, 498);    // front figure with the hand enlarged
const QRectF sideHead(-58, -8, 114, 126);  // the head in the side view
const QRectF frontWrist(125, 370, 102, 120); // the +x hand and 2 cun of forearm, front view
const QRectF wristInset(342, 360, 172, 220); // where the hand close-up goes
const QRectF sideFoot(-42, 660, 128, 150); // lower leg and foot in the side view
const QRectF innerFoot(-32, 696, 122, 114); // ankle and foot in the medial view

// 01 子时 ---------------------------------------------------------------

Meridian gallbladder()
{
    return {
        1, "足少阳胆经", "子时", "23点至1点", "胆", "木", wood, 44,
        // The head enlarged, with room in front of the face for 丝竹空, where 三焦经 hands over,
        // and the foot, where a branch leaves 足临泣 for the big toe.
        { whole(S, leftSide), inset(S, sideHead.adjusted(0, 0, 14, 0), { 246, 88, 266, 290 }, "头部侧面"),
          inset(S, { -30, 750, 120, 58 }, { 246, 398, 268, 180 }, "足外侧", { -30, 746, 120, 68 }) },
        { { S, {
              pt(1, "瞳子髎", { 30.5, 47.5 }),
              pt(2, "听会", { 1.8, 66.5 }),
              pt(3, "上关", { 8.5, 52 }),
              pt(4, "颔厌", { 17.5, 26.5 }),
              pt(5, "悬颅", { 11.5, 31.5 }),
              pt(6, "悬厘", { 5.5, 36.5 }),
              pt(7, "曲鬓", { -1, 41 }),
              pt(8, "率谷", { -10, 32 }),
              pt(9, "天冲", { -19, 33 }),
              pt(10, "浮白", { -22.5, 47 }),
              pt(11, "头窍阴", { -21.5, 62 }),
              pt(12, "完骨", { -18.5, 77 }),
              // Back up behind the temporal line and forward over it, so the
              // second sweep of the head stays clear of the first.
              via({ -28.5, 62 }),
              via({ -28.5, 46 }),
              via({ -23.5, 32 }),
              via({ -14, 23.5 }),
              via({ 0, 19.5 }),
              via({ 14, 17.5 }),
              via({ 26, 18.5 }),
              pt(13, "本神", { 33.5, 18.5 }),
              pt(14, "阳白", { 37.5, 35 }),
              pt(15, "头临泣", { 31, 14 }),
              pt(16, "目窗", { 22, 8.5 }),
              pt(17, "正营", { 11, 6 }),
              pt(18, "承灵", { -6, 6.5 }),
              // Back over the top of the head, behind the first sweep, and down behind the ear.
              via({ -27, 16 }),
              via({ -38, 40 }),
              // Below the occiput level with the earlobe, 1.5 cun under 脑空.
              pt(19, "脑空", { -41, 68 }),
              pt(20, "风池", { -31, 80 }),
              pt(21, "肩井", { -17, 139 }),
              behind(pt(22, "渊腋", { -3, 214 })),
              pt(23, "辄筋", { 4, 223 }),
              pt(24, "日月", { 32, 262 }),
              pt(25, "京门", { -17, 296 }),
              pt(26, "带脉", { 8, 318 }),
              pt(27, "五枢", { 18, 356 }),
              pt(28, "维道", { 21, 366 }),
              pt(29, "居髎", { 2, 386 }),
              pt(30, "环跳", { -30, 398 }),
              pt(31, "风市", { -1, 515 }),
              pt(32, "中渎", { -2, 536 }),
              pt(33, "膝阳关", { -4, 569 }),
              pt(34, "阳陵泉", { -2, 604 }),
              pt(35, "阳交", { -12, 686 }),
              pt(36, "外丘", { -4, 688 }),
              pt(37, "光明", { -2, 708 }),
              pt(38, "阳辅", { -1.5, 719 }),
              pt(39, "悬钟", { -1.5, 730 }),
              pt(40, "丘墟", { 5, 771 }),
              pt(41, "足临泣", { 32, 784 }),
              pt(42, "地五会", { 42, 787 }),
              pt(43, "侠溪", { 55, 791 }),
              pt(44, "足窍阴", { 73.5, 795 }),
          } } },
        {
            { 0, 21, -18, -6 }, { 0, 24, -8, -2 }, { 0, 30, -26, 0 }, { 0, 31, -40, 0 },
            { 0, 34, -40, 0 }, { 0, 39, -40, -4 },
            { 1, 1, 0, 30, true }, { 1, 20, -24, 18 }, { 1, 12, 0, 12 }, { 1, 13, 6, -2 },
            { 1, 2, 6, 8 }, { 1, 8, 14, -14 },
            { 2, 41, 0, -32 }, { 2, 44, -2, -42 },
        },
        {
            // 三焦经 ends at 丝竹空 beside the outer corner of the eye, which a branch of it
            // reaches from behind the ear; a branch of 胆经 leaves 足临泣 for the big toe, where
            // 肝经 starts at 大敦. The stubs join the last point of one to the first of the next.
            { Junction::From, 1, 1, "丝竹空", { 29.5, 41.5 }, 28, 0, {}, true },
            { Junction::To, 2, 41, "大敦", { 78, 798.5 }, -8, 20, { { 50, 796 } } },
        },
    };
}

// 02 丑时 ---------------------------------------------------------------

Meridian liver()
{
    return {
        2, "足厥阴肝经", "丑时", "1点至3点", "肝", "木", wood, 14,
        // The flank and groin enlarged: 期门 and 章门 sit between the midline
        // and the arm, too narrow at the main scale for their labels.
        // Its mark keeps off the midline, and its line passes below the hand.
        // The foot enlarged: 大敦, where 胆经's branch from 足临泣 arrives, and the first points.
        { whole(F, leftWide),
          joined(inset(F, { -4, 222, 92, 224 }, { 326, 96, 186, 330 }, "胁腹部", { -10, 228, 98, 218 }),
              { 1, 0.95 }, { 0.05, 1 }),
          inset(F, { 14, 748, 58, 64 }, { 306, 438, 208, 140 }, "足背") },
        { { F, {
              pt(1, "大敦", { 29.5, 798 }),
              pt(2, "行间", { 31.6, 791 }),
              pt(3, "太冲", { 31, 779 }),
              pt(4, "中封", { 31.5, 757 }),
              pt(5, "蠡沟", { 31.5, 688 }),
              pt(6, "中都", { 30.5, 664 }),
              pt(7, "膝关", { 25, 598 }),
              pt(8, "曲泉", { 24.5, 582 }),
              // Up the middle of the inner thigh, behind 脾经 and in front of 肾经: 阴包 4 cun
              // above the kneecap, 足五里 and 阴廉 3 and 2 cun below 气冲.
              pt(9, "阴包", { 26, 516 }),
              pt(10, "足五里", { 20, 419 }),
              pt(11, "阴廉", { 20, 409 }),
              pt(12, "急脉", { 25, 388 }), // on the groin line
              via({ 48, 330 }),
              pt(13, "章门", { 57, 285 }),
              pt(14, "期门", { 40, 250 }),
          } } },
        {
            { 0, 5, 30, 0 }, { 0, 8, 30, 14 },
            { 1, 10, 8, 2 }, { 1, 12, -6, -2 }, { 1, 13, 10, 2 }, { 1, 14, 0, -6 },
            { 1, 11, 8, 0 },
            { 2, 1, -30, 0, true }, { 2, 3, -24, -12 }, { 2, 4, -14, 0 },
        },
        {
            // 胆经 sends a branch from 足临泣 to the big toe; from the liver a branch climbs
            // through the diaphragm into the lung, where 肺经 begins.
            { Junction::From, 2, 1, "足临泣", { 51, 783 }, 32, 0, {}, true },
            { Junction::To, 0, 0, "肺中", { 28, 180 }, 42, -30, {}, true },
        },
    };
}

// 03 寅时 ---------------------------------------------------------------

Meridian lung()
{
    return {
        3, "手太阴肺经", "寅时", "3点至5点", "肺", "金", metal, 11,
        // 中府 and 云门 lie a cun apart under the end of the clavicle: enlarged,
        // as are the wrist and thumb (room kept on the thumb side).
        // The chest mark stops short of the deltoid; its line runs above the shoulder.
        { whole(F, leftHand),
          joined(inset(F, { 0, 116, 104, 90 }, { 342, 96, 172, 150 }, "胸肩部", { -12, 116, 104, 90 }),
              { 1, 0.2 }, { 0, 0.45 }),
          inset(F, frontWrist.translated(13, 0), wristInset, "手掌面") },
        { { F, {
              pt(1, "中府", { 60, 161 }),
              pt(2, "云门", { 62, 149 }),
              via({ 82, 178 }),
              pt(3, "天府", arm(F, 0.51, 0.5)),
              pt(4, "侠白", arm(F, 0.59, 0.5)),
              pt(5, "尺泽", arm(F, 1.0, 0.4)),
              pt(6, "孔最", arm(F, 1.417, 0.55)),
              pt(7, "列缺", arm(F, 1.875, 0.78)),
              pt(8, "经渠", arm(F, 1.917, 0.6)),
              pt(9, "太渊", hand(F, 9, 1)),
              pt(10, "鱼际", hand(F, 18.5, 22)),
              pt(11, "少商", hand(F, 21.8, 52)),
          } } },
        {
            { 0, 3, 34, -4 }, { 0, 5, 34, -4 }, { 0, 6, 34, 0 },
            { 1, 1, -30, 4 }, { 1, 2, -30, -8 },
            { 2, 7, 26, -10 }, { 2, 9, 18, 2 }, { 2, 10, 24, 0 }, { 2, 11, 8, 2 },
        },
        {
            // 肝经's branch pours into the lung, from which 肺经 comes out under the clavicle at
            // 中府; a branch leaves 列缺 for the tip of the index finger, where 大肠经 starts (no
            // stub: it would cross the line down to the thumb).
            { Junction::From, 1, 1, "肺中", { 34, 178 }, -8, 8, {}, true },
            { Junction::To, 2, 7, "商阳", hand(F, 13.4, 77.5), 10, 8, {}, true, false },
        },
    };
}

// 04 卯时 ---------------------------------------------------------------

Meridian largeIntestine()
{
    return {
        4, "手阳明大肠经", "卯时", "5点至7点", "大肠", "金", metal, 20,
        // Face, neck and shoulder enlarged: 巨骨 is on the shoulder, where the main figure has no
        // room for a label, and the line crosses to the other side at 人中 (肩髃, on the cap of
        // the shoulder, has no room for a name clear of its lines even here). The hand enlarged: 列缺, where 肺经 hands over, lies beside the line above the
        // wrist, too close to it at the main figure's scale.
        { whole(S, leftSide),
          inset(S, { -52, 36, 112, 140 }, { 246, 88, 266, 276 }, "头肩侧面", { -66, 36, 126, 140 }),
          joined(inset(S, { 70, 362, 50, 114 }, { 310, 376, 204, 202 }, "手部侧面", { 62, 358, 66, 122 }),
              { 1, 1 }, { 0, 0.15 }) },
        { { S, {
              pt(1, "商阳", hand(S, 13.4, 77.5)),
              pt(2, "二间", hand(S, 14.4, 61)),
              pt(3, "三间", hand(S, 13.6, 48)),
              pt(4, "合谷", hand(S, 11.5, 32)),
              pt(5, "阳溪", hand(S, 10.5, 0)),
              pt(6, "偏历", arm(S, 1.75, 0.55)),
              pt(7, "温溜", arm(S, 1.583, 0.55)),
              pt(8, "下廉", arm(S, 1.333, 0.6)),
              pt(9, "上廉", arm(S, 1.25, 0.6)),
              pt(10, "手三里", arm(S, 1.167, 0.62)),
              pt(11, "曲池", arm(S, 1.0, 0.7)),
              pt(12, "肘髎", arm(S, 0.92, 0.84)),
              pt(13, "手五里", arm(S, 0.75, 0.6)),
              pt(14, "臂臑", arm(S, 0.43, 0.45)),
              pt(15, "肩髃", { 10, 152 }),
              pt(16, "巨骨", { -11, 140.5 }),
              pt(17, "天鼎", { 9, 121 }),
              pt(18, "扶突", { 7.5, 110 }),
              via({ 27, 93 }),
              via({ 36.5, 82 }),
              // Round the mouth to 人中, where the channels of the two sides cross, then up
              // beside the nostril: the points drawn are those of the channel from the other arm.
              via({ 42.3, 75 }),
              pt(19, "口禾髎", { 39.6, 73 }),
              pt(20, "迎香", { 40.4, 67.6 }),
          } } },
        {
            { 0, 11, 30, -4 }, { 0, 10, 34, 4 }, { 0, 14, 34, -4 },
            { 1, 16, -10, -4 }, { 1, 17, -10, 0 }, { 1, 18, 16, 2 },
            { 1, 19, -6, 2 }, { 1, 20, -8, -6 },
            { 2, 1, 8, 4 }, { 2, 4, 30, -6 }, { 2, 5, 24, 0 },
        },
        {
            // 肺经's branch leaves 列缺 for the tip of the index finger; the channel crosses over
            // at 人中 and ends beside the nose, where 胃经 starts on its way up to 承泣.
            { Junction::From, 2, 1, "列缺", arm(S, 1.875, 1.0), 12, 0, {}, false, false },
            { Junction::Across, 1, 0, "人中", { 42.3, 75 }, 10, 6 },
            { Junction::To, 1, 20, "承泣", { 36, 53 }, -6, 0, { { 42.5, 57 }, { 40.5, 48 } } },
        },
    };
}

// 05 辰时 ---------------------------------------------------------------

Meridian stomach()
{
    return {
        5, "足阳明胃经", "辰时", "7点至9点", "胃", "土", earth, 45,
        // The face enlarged from the side, with room inside the loop round the cheek for the name
        // of 承泣 and in front of it for 迎香, where the channel starts; the neck, chest and
        // abdomen, where the main figure has no room beside the lines: their mark takes in the arm
        // so that its line can pass below the hand. The foot, enlarged below the figure, shows
        // 冲阳, where a branch leaves for 隐白 on the big toe.
        { whole(F, { 0, 80, 246, 384 }),
          inset(S, { -14, 10, 70, 98 }, { 250, 88, 264, 200 }, "头面侧面", { -24, 4, 74, 104 }),
          joined(inset(F, { -6, 94, 91, 246 }, { 250, 300, 264, 278 }, "颈胸腹部",
                     { -14, 112, 109, 233 }),
              { 1, 1 }, { 0, 0.5 }),
          joined(inset(F, { 8, 746, 66, 92 }, { 40, 476, 200, 102 }, "足背", { 8, 744, 66, 70 }),
              { 0.9, 1 }, { 0.75, 0 }) },
        {
            { F, {
                pt(1, "承泣", { 15, 52.5 }),
                pt(2, "四白", { 15, 58 }),
                pt(3, "巨髎", { 15, 67.5 }),
                pt(4, "地仓", { 13, 80.5 }),
                pt(5, "大迎", { 23.5, 93 }),
                pt(6, "颊车", { 31, 85.5 }),
                pt(7, "下关", { 34.5, 61 }),
                pt(8, "头维", { 30.5, 19.5 }),
            } },
            { S, {
                pt(1, "承泣", { 36, 53 }),
                pt(2, "四白", { 35.5, 58.5 }),
                pt(3, "巨髎", { 35, 68 }),
                pt(4, "地仓", { 35.5, 80.5 }),
                pt(5, "大迎", { 17, 100.5 }),
                pt(6, "颊车", { 5, 88 }),
                pt(7, "下关", { 5.5, 59 }),
                pt(8, "头维", { 24, 20 }),
            } },
            { S, { again(5), via({ 11, 108 }), via({ 12, 118 }) } },
            { F, {
                again(5),
                // On the front border of the neck muscle, level with the larynx and below it.
                pt(9, "人迎", { 13.7, 111 }),
                pt(10, "水突", { 10.4, 121 }),
                pt(11, "气舍", { 14, 131.5 }),
                pt(12, "缺盆", { 40, 135.5 }),
                pt(13, "气户", { 40, 146 }),
                pt(14, "库房", { 40, 158 }),
                pt(15, "屋翳", { 40, 173 }),
                pt(16, "膺窗", { 40, 190 }),
                pt(17, "乳中", { 40, 210 }),
                pt(18, "乳根", { 40, 229 }),
                pt(19, "不容", { 20, 254 }),
                pt(20, "承满", { 20, 265 }),
                pt(21, "梁门", { 20, 276 }),
                pt(22, "关门", { 20, 287 }),
                pt(23, "太乙", { 20, 298 }),
                pt(24, "滑肉门", { 20, 309 }),
                pt(25, "天枢", { 20, 320 }),
                pt(26, "外陵", { 20, 333.5 }),
                pt(27, "大巨", { 20, 347 }),
                pt(28, "水道", { 20, 361 }),
                pt(29, "归来", { 20, 374.5 }),
                pt(30, "气冲", { 20, 388 }),
                pt(31, "髀关", { 57, 425 }),
                pt(32, "伏兔", { 55, 498 }),
                pt(33, "阴市", { 53.5, 528 }),
                pt(34, "梁丘", { 53, 539 }),
                pt(35, "犊鼻", { 48.5, 590 }),
                pt(36, "足三里", { 50.5, 623 }),
                pt(37, "上巨虚", { 50, 655 }),
                pt(38, "条口", { 49.5, 677 }),
                pt(39, "下巨虚", { 49, 688 }),
                pt(40, "丰隆", { 56, 678 }),
                pt(41, "解溪", { 41.5, 763 }),
                pt(42, "冲阳", { 42, 777 }),
                pt(43, "陷谷", { 41, 786 }),
                pt(44, "内庭", { 39.6, 793 }),
                pt(45, "厉兑", { 38.5, 801 }),
            } },
        },
        {
            { 0, 32, 10, 0 }, { 0, 36, 30, 0 }, { 0, 40, 28, 0 },
            { 1, 1, -10, 0, true }, { 1, 4, -6, -2 }, { 1, 7, 0, -34 }, { 1, 8, -8, 0 }, { 1, 6, 6, 0 },
            { 2, 9, 12, 0 }, { 2, 12, 10, -6 }, { 2, 13, -6, 0 }, { 2, 15, 8, 0 }, { 2, 17, -6, 0 },
            { 2, 18, 8, 6 }, { 2, 25, 8, 0 },
            { 3, 42, 28, -8 }, { 3, 45, 26, 8 },
        },
        {
            // 胃经 starts beside the nose at 迎香, where 大肠经 ends, and comes down to 承泣; a
            // branch leaves 冲阳 for the inner side of the big toe, where 脾经 starts.
            { Junction::From, 1, 1, "迎香", { 41, 66.5 }, 8, -22, { { 40.5, 48 }, { 42.5, 57 } } },
            { Junction::To, 3, 42, "隐白", { 19, 798 }, 2, 32, { { 30, 782 } } },
        },
    };
}

// 06 巳时 ---------------------------------------------------------------

Meridian spleen()
{
    return {
        6, "足太阴脾经", "巳时", "9点至11点", "脾", "土", earth, 21,
        // The chest and abdomen enlarged: 大横 and the line up to 周荣 have no room for a name at
        // the main figure's scale, and 大包 lies between that line and the arm. The mark reaches
        // up above the clavicle, so that the line from it can leave above the shoulder rather
        // than over the arm; the heart, where a branch hands over to 心经, is in the close-up.
        { whole(F, leftWide),
          joined(inset(F, { 2, 160, 98, 176 }, { 322, 92, 190, 290 }, "胸腹部", { -8, 124, 108, 216 }),
              { 0.8, 0 }, { 0, 0.1 }),
          inset(M, innerFoot, { 306, 396, 208, 184 }, "足内侧", { 8, 736, 68, 78 }) },
        {
            { F, {
                pt(1, "隐白", { 19, 798 }),
                pt(2, "大都", { 18, 791 }),
                pt(3, "太白", { 18.6, 785 }),
                pt(4, "公孙", { 20.2, 776 }),
                pt(5, "商丘", { 24.5, 762 }),
                pt(6, "三阴交", { 30.5, 716 }),
                pt(7, "漏谷", { 29, 676 }),
                pt(8, "地机", { 27, 632 }),
                pt(9, "阴陵泉", { 26, 598 }),
                // Up the front of the inner thigh, in front of 肝经 and 肾经: 血海 2 cun above the
                // kneecap's inner corner, 箕门 6 cun above it on the way to 冲门.
                pt(10, "血海", { 31, 539 }),
                pt(11, "箕门", { 32.6, 477 }),
                // 冲门 on the groin line level with the pubic bone, 府舍 0.7 cun above it (a cun
                // of the lower abdomen is 13.6 units here: navel 320, pubic bone 388).
                pt(12, "冲门", { 35, 388 }),
                pt(13, "府舍", { 40, 378.5 }),
                pt(14, "腹结", { 40, 337.5 }),
                pt(15, "大横", { 40, 320 }),
                pt(16, "腹哀", { 40, 287 }),
                pt(17, "食窦", { 60, 229 }),
                pt(18, "天溪", { 60, 210 }),
                pt(19, "胸乡", { 60, 190 }),
                pt(20, "周荣", { 60, 172 }),
                // Down to 大包 clear of the line that came up.
                via({ 68, 192 }),
                pt(21, "大包", { 68, 250 }),
            } },
            { M, {
                pt(1, "隐白", { 79.5, 795 }),
                pt(2, "大都", { 64, 797.5 }),
                pt(3, "太白", { 53, 798 }),
                pt(4, "公孙", { 36, 794.5 }),
                pt(5, "商丘", { 10, 768 }),
                pt(6, "三阴交", { 4, 716 }),
                via({ 2, 690 }),
            } },
        },
        {
            { 0, 8, 32, 0 }, { 0, 9, 32, 0 }, { 0, 10, 32, 0 }, { 0, 12, 2, 12 },
            { 1, 21, 2, 32, true }, { 1, 20, -8, 2 }, { 1, 17, -8, 8 }, { 1, 16, -10, 0 },
            { 1, 15, -10, 0 },
            { 2, 1, -2, -32 }, { 2, 3, -36, 6 }, { 2, 4, -26, -10 }, { 2, 5, -8, -8 },
            { 2, 6, 26, 0 },
        },
        {
            // 胃经 sends a branch from 冲阳 on the top of the foot to 隐白; from the stomach a
            // branch of 脾经 climbs through the diaphragm into the heart, where 心经 begins.
            { Junction::From, 2, 1, "冲阳", { 31, 777 }, 2, -30 },
            { Junction::To, 1, 0, "心中", { 8, 200 }, 8, 0 },
        },
    };
}

// 07 午时 ---------------------------------------------------------------

Meridian heart()
{
    return {
        7, "手少阴心经", "午时", "11点至13点", "心", "火", fire, 9,
        // The hand and wrist enlarged, with room on the little-finger side:
        // 灵道 to 神门 lie half a cun apart. The chest enlarged: the channel starts in the heart,
        // where 脾经's branch hands over, and comes out in the armpit at 极泉; the mark reaches up
        // above the shoulder, so that its line can leave above it.
        { whole(F, leftHand), inset(F, frontWrist.translated(-12, 0), wristInset, "手掌面"),
          joined(inset(F, { -6, 164, 96, 62 }, { 330, 88, 184, 180 }, "胸部", { -14, 128, 104, 106 }),
              { 1, 0 }, { 0, 0.3 }) },
        { { F, {
              pt(1, "极泉", { 76.5, 193 }),
              pt(2, "青灵", arm(F, 0.754, -0.6)),
              pt(3, "少海", arm(F, 1.0, -0.8)),
              pt(4, "灵道", arm(F, 1.875, -0.68)),
              pt(5, "通里", arm(F, 1.917, -0.7)),
              pt(6, "阴郄", arm(F, 1.958, -0.72)),
              pt(7, "神门", arm(F, 2.0, -0.74)),
              pt(8, "少府", hand(F, -12.3, 38)),
              pt(9, "少冲", hand(F, -13.8, 72)),
          } } },
        {
            { 0, 2, 40, 0 }, { 0, 3, 26, -2 },
            { 1, 4, -24, -8 }, { 1, 7, -26, 6 }, { 1, 8, -30, 6 }, { 1, 9, -22, -20 },
            { 2, 1, -8, -10 },
        },
        {
            // 脾经's branch pours into the heart, from which 心经 comes out in the armpit at 极泉;
            // 心经 ends at 少冲 on the thumb side of the little finger, beside 少泽 on its outer
            // side, where 小肠经 starts.
            { Junction::From, 2, 1, "心中", { 14, 198 }, 2, -26, {}, true },
            { Junction::To, 1, 9, "少泽", hand(F, -19.4, 73), -8, -2 },
        },
    };
}

// 08 未时 ---------------------------------------------------------------

Meridian smallIntestine()
{
    return {
        8, "手太阳小肠经", "未时", "13点至15点", "小肠", "火", fire, 19,
        // The head and neck from the side, with room in front of the face for 睛明, where a
        // branch from 颧髎 hands over to 膀胱经; the hand from the back, where 心经 ends at 少冲
        // beside 少泽 on the little finger.
        { whole(B, leftBack),
          inset(S, sideHead.adjusted(0, 8, 24, 30), { 276, 88, 238, 270 }, "头颈侧面", { -54, -10, 108, 140 }),
          joined(inset(B, { 130, 396, 70, 106 }, { 306, 372, 208, 206 }, "手背"), { 1, 1 }, { 0, 0.12 }) },
        {
            { B, {
                pt(1, "少泽", hand(B, -18.4, 72.5)),
                pt(2, "前谷", hand(B, -19.4, 60)),
                pt(3, "后溪", hand(B, -19.2, 47)),
                pt(4, "腕骨", hand(B, -17.6, 25)),
                pt(5, "阳谷", hand(B, -12, 2)),
                pt(6, "养老", arm(B, 1.917, -0.55)),
                pt(7, "支正", arm(B, 1.583, -0.72)),
                pt(8, "小海", arm(B, 1.0, -0.65)),
                pt(9, "肩贞", { 76.5, 185 }),
                pt(10, "臑俞", { 71, 162 }),
                pt(11, "天宗", { 45, 190 }),
                pt(12, "秉风", { 47, 151 }),
                pt(13, "曲垣", { 35.5, 158 }),
                pt(14, "肩外俞", { 32, 146 }),
                pt(15, "肩中俞", { 21, 139 }),
                via({ 18.8, 118 }),
                via({ 20.5, 102 }),
            } },
            { S, {
                via({ -16, 138 }),
                pt(16, "天窗", { 3, 112 }),
                pt(17, "天容", { -1, 96 }),
                pt(18, "颧髎", { 32, 64 }),
                pt(19, "听宫", { 1.5, 60 }),
            } },
        },
        {
            // 天宗 has no room for a name clear of the shoulder blade's lines at this scale.
            { 0, 8, 30, 16 }, { 0, 9, 32, -16 }, { 0, 12, 18, -12 },
            { 1, 16, 0, 22 }, { 1, 17, -6, 0 }, { 1, 18, -10, 2 }, { 1, 19, 0, -30 },
            { 2, 1, -8, 0 }, { 2, 3, -8, 0 }, { 2, 5, -10, 0 },
        },
        {
            // 心经 ends at 少冲 on the thumb side of the little finger, 小肠经 starts at 少泽 on
            // its outer side; a branch leaves 颧髎 for the inner corner of the eye.
            { Junction::From, 2, 1, "少冲", hand(B, -13.8, 72), 2, 34 },
            { Junction::To, 1, 18, "睛明", { 39.4, 48.4 }, 14, -10, {}, true },
        },
    };
}

// 09 申时 ---------------------------------------------------------------

Meridian bladder()
{
    // The spinous processes step 12.5 units from C7 (y 136) to L5 (y 343). A cun across the back
    // is drawn 10.7 units wide so the two lines stand apart: the inner at x = 16 (1.5 cun, a point
    // under each process), the outer at x = 32 (3 cun, the inner edge of the shoulder blade).
    // Both halves of the back are drawn, as both lines run on each side; the close-up of the back
    // names the five levels where 俞 and the spirit each organ holds stand side by side.
    return {
        9, "足太阳膀胱经", "申时", "15点至17点", "膀胱", "水", water, 67,
        { whole(B, { 0, 80, 220, 498 }),
          inset(S, { -50, -6, 100, 112 }, { 342, 86, 172, 200 }, "头部侧面", { -54, -10, 108, 126 }),
          // Its line leaves the top of the mark above the shoulder, clear of the arm.
          joined(inset(B, { -4, 163, 60, 160 }, { 226, 178, 110, 300 }, "背部", { -8, 130, 66, 197 }),
              { 1, 0 }, { 0, 0.03 }),
          inset(S, { -40, 690, 126, 122 }, { 342, 296, 172, 284 }, "足外侧", { 12, 656, 72, 156 }) },
        {
            { S, {
                pt(1, "睛明", { 39.4, 48.4 }),
                pt(2, "攒竹", { 39.5, 41.5 }),
                pt(3, "眉冲", { 35, 18 }),
                pt(4, "曲差", { 32, 15.5 }),
                pt(5, "五处", { 27.5, 11.5 }),
                pt(6, "承光", { 17, 6 }),
                pt(7, "通天", { 3, 3.5 }),
                pt(8, "络却", { -12, 5 }),
                pt(9, "玉枕", { -43, 67 }), // level with the top of the occipital protuberance
                pt(10, "天柱", { -34, 84 }), // half a cun above the hairline
                via({ -33, 124 }),
            } },
            { B, {
                via({ 10, 1.5 }),
                pt(8, "络却", { 11, 16 }),
                pt(9, "玉枕", { 12, 67 }),
                pt(10, "天柱", { 13, 82 }),
                pt(11, "大杼", { 16, 150 }),
                pt(12, "风门", { 16, 162 }),
                pt(13, "肺俞", { 16, 174 }),
                pt(14, "厥阴俞", { 16, 187 }),
                pt(15, "心俞", { 16, 199 }),
                pt(16, "督俞", { 16, 212 }),
                pt(17, "膈俞", { 16, 224 }),
                pt(18, "肝俞", { 16, 249 }),
                pt(19, "胆俞", { 16, 262 }),
                pt(20, "脾俞", { 16, 274 }),
                pt(21, "胃俞", { 16, 287 }),
                pt(22, "三焦俞", { 16, 299 }),
                pt(23, "肾俞", { 16, 312 }),
                pt(24, "气海俞", { 16, 324 }),
                pt(25, "大肠俞", { 16, 337 }),
                pt(26, "关元俞", { 16, 349 }),
                pt(27, "小肠俞", { 16, 358 }),
                pt(28, "膀胱俞", { 16, 369 }),
                pt(29, "中膂俞", { 16, 380 }),
                pt(30, "白环俞", { 16, 391 }),
                pt(31, "上髎", { 10.7, 358 }),
                pt(32, "次髎", { 9.6, 369 }),
                pt(33, "中髎", { 8.5, 380 }),
                pt(34, "下髎", { 7.5, 391 }),
                pt(35, "会阳", { 5.3, 405 }),
                pt(36, "承扶", { 36, 421 }),
                pt(37, "殷门", { 39, 482 }),
                pt(38, "浮郄", { 53, 573 }),
                pt(39, "委阳", { 54, 583 }),
                pt(40, "委中", { 42.5, 585 }),
                pt(55, "合阳", { 42.5, 607 }),
                pt(56, "承筋", { 42, 640 }),
                pt(57, "承山", { 42, 672 }),
                pt(58, "飞扬", { 50.5, 684 }),
                pt(59, "跗阳", { 52.5, 727 }),
                pt(60, "昆仑", { 52, 758 }),
                via({ 53, 776 }),
            }, true },
            { B, {
                again(10),
                via({ 23, 140 }),
                pt(41, "附分", { 32, 162 }),
                pt(42, "魄户", { 32, 174 }),
                pt(43, "膏肓", { 32, 187 }),
                pt(44, "神堂", { 32, 199 }),
                pt(45, "譩譆", { 32, 212 }),
                pt(46, "膈关", { 32, 224 }),
                pt(47, "魂门", { 32, 249 }),
                pt(48, "阳纲", { 32, 262 }),
                pt(49, "意舍", { 32, 274 }),
                pt(50, "胃仓", { 32, 287 }),
                pt(51, "肓门", { 32, 299 }),
                pt(52, "志室", { 32, 312 }),
                pt(53, "胞肓", { 32, 369 }),
                pt(54, "秩边", { 32, 391 }),
                via({ 50, 430 }),
                via({ 57, 492 }),
                via({ 51, 546 }),
                again(40),
            }, true },
            { S, {
                via({ -30, 650 }),
                pt(57, "承山", { -27, 672 }),
                pt(58, "飞扬", { -19, 684 }),
                pt(59, "跗阳", { -11.5, 728 }),
                pt(60, "昆仑", { -11, 762 }),
                pt(61, "仆参", { -12.5, 786 }),
                pt(62, "申脉", { -3.5, 774 }),
                pt(63, "金门", { 12, 791 }),
                pt(64, "京骨", { 30, 797 }),
                pt(65, "束骨", { 52, 798.4 }),
                pt(66, "足通谷", { 61, 799.4 }),
                pt(67, "至阴", { 69, 798.6 }),
            } },
        },
        {
            { 0, 54, 26, 12 }, { 0, 40, 16, 12 },
            { 1, 1, -6, 44 }, { 1, 2, -12, -12 }, { 1, 7, 0, 4 }, { 1, 9, 6, 0 }, { 1, 10, 26, 8 },
            // The back's five levels: each organ's 俞 on the inner line, named towards the spine,
            // and the spirit it holds on the outer line beside it (魄户 … 志室), with 膏肓.
            { 2, 13, -5, 0 }, { 2, 15, -5, 0 }, { 2, 18, -5, 0 }, { 2, 20, -5, 0 }, { 2, 23, -5, 0 },
            { 2, 42, 7, 0 }, { 2, 43, 7, 0 }, { 2, 44, 7, 0 }, { 2, 47, 7, 0 }, { 2, 49, 7, 0 },
            { 2, 52, 7, 0 },
            { 3, 60, 4, -16 }, { 3, 62, 30, -28 }, { 3, 64, 0, -4 }, { 3, 67, -2, -44 },
        },
        {
            // 小肠经 reaches the inner corner of the eye from 颧髎; 肾经 starts under the little toe.
            { Junction::From, 1, 1, "颧髎", { 32, 64 }, -6, -14, {}, true },
            { Junction::To, 3, 67, "涌泉", { 40, 802 }, 0, 12, { { 62, 803 } } },
        },
    };
}

// 10 酉时 ---------------------------------------------------------------

Meridian kidney()
{
    return {
        10, "足少阴肾经", "酉时", "17点至19点", "肾", "水", water, 27,
        // The chest enlarged, both sides of it: the line ends at 俞府 under the clavicle, and a
        // branch from the lung pours into the middle of the chest, where 心包经 begins.
        { whole(F, leftWide),
          joined(inset(F, { -44, 130, 88, 132 }, { 336, 88, 178, 236 }, "胸部", { -10, 124, 68, 142 }),
              { 1, 0 }, { 0, 0.3 }),
          inset(M, { -36, 712, 112, 98 }, { 306, 340, 208, 220 }, "足内侧", { 6, 716, 68, 98 }) },
        {
            { F, {
                via({ 24.5, 758 }),
                pt(7, "复溜", { 30, 729 }),
                pt(8, "交信", { 33, 726 }),
                pt(9, "筑宾", { 29.5, 690 }),
                // Behind the knee and up the back of the inner thigh, out of a front view's sight.
                behind(pt(10, "阴谷", { 22.4, 584 })),
                behind(via({ 20.6, 530 })),
                behind(via({ 14.2, 482 })),
                behind(via({ 8, 444 })),
                behind(via({ 3.5, 418 })),
                behind(pt(11, "横骨", { 5, 388 })),
                pt(12, "大赫", { 5, 374.5 }),
                pt(13, "气穴", { 5, 361 }),
                pt(14, "四满", { 5, 347 }),
                pt(15, "中注", { 5, 333.5 }),
                pt(16, "肓俞", { 5.5, 320 }),
                pt(17, "商曲", { 5, 298 }),
                pt(18, "石关", { 5, 287 }),
                pt(19, "阴都", { 5, 276 }),
                pt(20, "腹通谷", { 5, 265 }),
                pt(21, "幽门", { 5, 254 }),
                pt(22, "步廊", { 20, 229 }),
                pt(23, "神封", { 20, 210 }),
                pt(24, "灵墟", { 20, 190 }),
                pt(25, "神藏", { 20, 173 }),
                pt(26, "彧中", { 20, 158 }),
                pt(27, "俞府", { 20, 143 }),
            } },
            { M, {
                pt(1, "涌泉", { 46, 800 }),
                pt(2, "然谷", { 20, 789 }),
                // Below 照海, which comes later, and up between 水泉 and 照海.
                via({ 0, 774 }),
                via({ -4, 765 }),
                pt(3, "太溪", { -9, 754 }),
                pt(4, "大钟", { -13, 759.5 }), // half a cun below 太溪, a little behind
                pt(5, "水泉", { -9, 765 }), // a cun below 太溪
                pt(6, "照海", { 2, 765 }),
                pt(7, "复溜", { -13, 730 }),
                pt(8, "交信", { -5, 729 }),
                pt(9, "筑宾", { -17, 698 }),
                via({ -20, 680 }),
            } },
        },
        {
            { 0, 10, 30, 14 }, { 0, 16, 8, 0 },
            { 1, 27, 12, 14, true }, { 1, 21, 6, 2 },
            { 2, 1, -8, 8 }, { 2, 2, 8, -6 }, { 2, 3, -18, -14 }, { 2, 6, 6, 2 },
            { 2, 5, 0, 24 }, { 2, 7, -12, 6 }, { 2, 4, -14, 0 },
        },
        {
            // 膀胱经 ends at 至阴 on the little toe, from under which 肾经 runs to the sole; a
            // branch from the lung pours into the middle of the chest, where 心包经 begins.
            { Junction::From, 2, 1, "至阴", { 56, 801 }, 0, -48, {}, true },
            { Junction::To, 1, 0, "胸中", { -5, 200 }, -8, 0, {}, true },
        },
    };
}

// 11 戌时 ---------------------------------------------------------------

Meridian pericardium()
{
    return {
        11, "手厥阴心包经", "戌时", "19点至21点", "心包", "火", fire, 9,
        // The chest enlarged: the channel starts in the middle of the chest, where 肾经's branch
        // hands over, and comes out beside the nipple at 天池; the mark reaches up above the
        // shoulder, so that its line can leave above it.
        { whole(F, leftHand), inset(F, frontWrist.adjusted(0, 0, 0, 12), wristInset, "手掌面"),
          joined(inset(F, { -40, 170, 104, 60 }, { 330, 88, 184, 180 }, "胸部", { -44, 128, 134, 108 }),
              { 1, 0 }, { 0, 0.3 }) },
        { { F, {
              pt(1, "天池", { 50, 210 }),
              via({ 74, 206 }),
              pt(2, "天泉", arm(F, 0.42, 0.0)),
              pt(3, "曲泽", arm(F, 1.0, -0.05)),
              pt(4, "郄门", arm(F, 1.583, 0.0)),
              pt(5, "间使", arm(F, 1.75, 0.0)),
              pt(6, "内关", arm(F, 1.833, 0.0)),
              pt(7, "大陵", arm(F, 2.0, 0.0)),
              pt(8, "劳宫", hand(F, 1.5, 36)),
              pt(9, "中冲", hand(F, 0.2, 86)),
          } } },
        {
            { 0, 2, 40, -4 }, { 0, 3, 16, -4 }, { 0, 4, 40, 0 },
            { 1, 6, 26, -2 }, { 1, 7, -30, 6 }, { 1, 8, 10, -8 }, { 1, 9, 0, 6 },
            { 2, 1, -2, -36 },
        },
        {
            // 肾经's branch pours into the middle of the chest, from which 心包经 comes out at
            // 天池; a branch leaves 劳宫 in the palm for the ring finger, where 三焦经 starts.
            { Junction::From, 2, 1, "胸中", { -5, 200 }, -8, 0, { { 40, 199 }, { 20, 196 } }, true },
            { Junction::To, 1, 8, "关冲", hand(F, -11.8, 79), -12, 12, { hand(F, -7, 58) }, true },
        },
    };
}

// 12 亥时 ---------------------------------------------------------------

Meridian tripleEnergizer()
{
    return {
        12, "手少阳三焦经", "亥时", "21点至23点", "三焦", "火", fire, 23,
        // The head enlarged down to the shoulder: 肩髎 is on the arm, 天髎 on
        // the back just behind it.
        // There is room in front of the face for 瞳子髎, where 胆经 takes over.
        { whole(S, leftSide),
          inset(S, sideHead.adjusted(0, 0, 14, 54), { 246, 88, 266, 380 }, "头肩侧面", sideHead.adjusted(0, 0, 0, 54)) },
        { { S, {
              pt(1, "关冲", hand(S, -11.8, 79)),
              pt(2, "液门", hand(S, -12.6, 69)),
              pt(3, "中渚", hand(S, -12, 46)),
              pt(4, "阳池", hand(S, -3, 1)),
              pt(5, "外关", arm(S, 1.833, 0)),
              pt(6, "支沟", arm(S, 1.75, 0)),
              pt(7, "会宗", arm(S, 1.75, -0.38)),
              pt(8, "三阳络", arm(S, 1.667, 0)),
              pt(9, "四渎", arm(S, 1.417, 0)),
              pt(10, "天井", arm(S, 0.92, -0.78)),
              pt(11, "清冷渊", arm(S, 0.84, -0.74)),
              pt(12, "消泺", arm(S, 0.6, -0.68)),
              pt(13, "臑会", arm(S, 0.4, -0.6)),
              pt(14, "肩髎", { -14, 154 }),
              pt(15, "天髎", { -36, 150 }),
              pt(16, "天牖", { -9, 98 }),
              pt(17, "翳风", { -13.5, 75 }), // behind the earlobe
              pt(18, "瘈脉", { -19.5, 70 }),
              pt(19, "颅息", { -20, 54 }),
              pt(20, "角孙", { -9.5, 40.5 }),
              pt(21, "耳门", { 1.5, 53 }),
              pt(22, "耳和髎", { 4.5, 46 }),
              pt(23, "丝竹空", { 29.5, 41.5 }),
          } } },
        {
            { 0, 1, 12, 8 }, { 0, 4, 30, -4 }, { 0, 5, 30, -14 }, { 0, 10, 32, 8 },
            { 1, 14, 0, 18 }, { 1, 15, -18, -22 }, { 1, 16, -6, 0 }, { 1, 17, -14, 16 },
            { 1, 19, -24, 0 }, { 1, 20, 0, -18 }, { 1, 21, 26, 12 }, { 1, 23, -8, -10 },
        },
        {
            // 心包经 sends a branch from 劳宫 in the palm to the ring finger (no stub: it would
            // lie along the line up the back of the hand); the channel ends at 丝竹空, and a
            // branch from behind the ear reaches the outer corner of the eye, where 胆经 starts.
            { Junction::From, 0, 1, "劳宫", hand(S, 1.5, 36), 28, 2, {}, true, false },
            { Junction::To, 1, 23, "瞳子髎", { 30.5, 47.5 }, 34, 18, {}, true },
        },
    };
}

// clang-format on

} // namespace

const std::vector<Meridian> &meridians()
{
    static const std::vector<Meridian> all = {
        gallbladder(),
        liver(),
        lung(),
        largeIntestine(),
        stomach(),
        spleen(),
        heart(),
        smallIntestine(),
        bladder(),
        kidney(),
        pericardium(),
        tripleEnergizer(),
    };
    return all;
}
