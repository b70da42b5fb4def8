// Hard numerical inputs for the floating-point path: badly scaled small LPs
// whose claims the solver cannot prove on the data as given, values at the
// infinity where only finite ones make sense, and non-finite values met
// during a solve. Each ends with the right status and its certificate, or
// with a clear refusal; none without an answer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/tarven.h"
#include "driver_test_support.h"
#include "hard_input_fixtures.h"
#include "lp_certificates.h"

namespace tarven
{
namespace
{

using namespace driver_test;

std::string reproPath(const char* name)
{
   return std::string(TARVEN_SHARED_DIR) + "/repro/" + name;
}

struct Setting
{
   const char* name;
   int simplifier;
   int scaler;
   int algorithm;      ///< -1: the default
   int representation; ///< -1: the default
};

/// Quiet output and the setting's presolve, scaling, algorithm and
/// representation; false when the driver refuses one of them.
bool applySetting(Tarven& driver, const Setting& s)
{
   driver.changeIntParameter(VERBOSITY, 0);
   return driver.changeIntParameter(SIMPLIFIER, s.simplifier) &&
          driver.changeIntParameter(SCALER, s.scaler) &&
          (s.algorithm < 0 || driver.changeIntParameter(ALGORITHM, s.algorithm)) &&
          (s.representation < 0 || driver.changeIntParameter(REPRESENTATION, s.representation));
}

const Setting settings[] = {
   {"defaults", SIMPLIFIER_AUTO, SCALER_BI_EQUILIBRIUM, -1, -1},
   {"no presolve", SIMPLIFIER_OFF, SCALER_BI_EQUILIBRIUM, -1, -1},
   {"no presolve, no scaling", SIMPLIFIER_OFF, SCALER_OFF, -1, -1},
   {"entering", SIMPLIFIER_AUTO, SCALER_BI_EQUILIBRIUM, ALGORITHM_ENTER, -1},
   {"leaving", SIMPLIFIER_AUTO, SCALER_BI_EQUILIBRIUM, ALGORITHM_LEAVE, -1},
   {"column", SIMPLIFIER_AUTO, SCALER_BI_EQUILIBRIUM, -1, REPRESENTATION_COLUMN},
   {"row", SIMPLIFIER_AUTO, SCALER_BI_EQUILIBRIUM, -1, REPRESENTATION_ROW},
   {"plain entering", SIMPLIFIER_OFF, SCALER_OFF, ALGORITHM_ENTER, -1},
   {"plain leaving row", SIMPLIFIER_OFF, SCALER_OFF, ALGORITHM_LEAVE, REPRESENTATION_ROW},
   {"plain entering column", SIMPLIFIER_OFF, SCALER_OFF, ALGORITHM_ENTER, REPRESENTATION_COLUMN},
};

// Coefficients from 1e-7 to 2.3e6 and solutions near 1e14 to 1e20: on the
// unscaled data the two algorithms hand each other claims of infeasibility
// and unboundedness that no certificate backs, from the same basis, until
// the solve gives up. The driver's last retry solves a scaled copy and then
// the LP itself from that basis; the answer comes with a certificate that
// holds on the LP as read.
TEST(BadlyScaledLps, EndWithTheirStatusAndCertificateUnderEverySetting)
{
   struct FileCase
   {
      const char* file;
      int status;
   };
   const FileCase files[] = {
      {"noanswer_unbounded.mps", TvnSolver::UNBOUNDED},
      {"noanswer_infeasible.mps", TvnSolver::INFEASIBLE},
   };
   for(const FileCase& f : files)
   {
      for(const Setting& s : settings)
      {
         const std::string where = std::string(f.file) + ", " + s.name;
         Tarven driver;
         ASSERT_TRUE(applySetting(driver, s)) << where;
         ASSERT_TRUE(driver.loadProblemFile(reproPath(f.file).c_str())) << where;
         int status = TvnSolver::UNKNOWN;
         {
            // The retries report their numerical troubles at the error level.
            const MessageCapture quiet;
            status = driver.solveProblem();
         }
         EXPECT_EQ(status, f.status) << where;
         EXPECT_EQ(driver.solveModeUsed, 0) << where;
         if(f.status == TvnSolver::INFEASIBLE)
         {
            EXPECT_TRUE(provesInfeasibility(driver)) << where;
         }
         else
         {
            EXPECT_TRUE(isImprovingRay(driver)) << where;
         }
      }
   }
}

// A feasible, unbounded LP (rows of a random LP, sides up to 4e7) on which
// the two algorithms claimed infeasibility from Farkas vectors whose gap
// was only the rounding of the sum over the sides (1e-16 of its terms);
// the check took such a gap for a proof and the answer was INFEASIBLE
// under the defaults and unscaled. A proof now needs a gap above that
// rounding error, and the solve goes on to the ray.
const char* const roundingGapLp = R"(NAME          REDUCED
OBJSENSE
    MIN
ROWS
 N  obj
 E  R11
 G  R19
 L  R27
 E  R45
 E  R49
 L  R60
 L  R66
 E  R79
 G  R109
 E  R115
 E  R132
 L  R133
 G  R146
 E  R148
 G  R149
 G  R152
 G  R164
 L  R174
 E  R175
 L  R176
 E  R183
 L  R190
 G  R191
 G  R211
 G  R213
 L  R215
 G  R227
 G  R230
 L  R231
 G  R236
 L  R240
 L  R242
 G  R243
 E  R245
 G  R248
 G  R251
 E  R253
 L  R260
 G  R266
 E  R267
 E  R268
 L  R271
 E  R280
 L  R281
COLUMNS
    C1  obj  -7.387165931869256  R148  1.6951282175489006
    C1  R243  1.0641482055614235
    C7  obj  15640.984322905822  R27  2.0114397429187565
    C7  R271  -37816.864659596278
    C10  obj  578891.11664031597  R176  -82188.022469246876
    C10  R215  -0.059970810476632636
    C11  obj  -0.074364882364254245  R60  -4.2127353180843938
    C11  R149  8.2526167451284886e-07
    C12  obj  -6.755146220311268e-06  R191  -0.0012288364049572605
    C16  obj  -33.730510178640387  R109  -5937.0871471298606
    C17  obj  -181087.72545521508  R213  -0.0026311972556158068
    C17  R281  -0.024453873420298623
    C21  obj  0.58299945182966428  R280  4.6961943087240776
    C25  obj  -1.2800438188642339e-05  R149  13164.456779760321
    C25  R175  0.00011452925739823783
    C31  obj  523983.00717841153  R45  1.1931425040575775e-07
    C31  R231  -1.5130287056750236
    C46  obj  -3188.502191352361  R60  -0.00032601864751722421
    C46  R152  -0.00073551666580396217  R191  0.00088489483301192853
    C46  R248  -1446.5067992366405
    C50  obj  7.4795462558866933e-05  R231  12644.896079658663
    C51  obj  -5611833.887344528  R271  10174.135147182733
    C52  obj  9523.3983950578258  R176  12.701128323763584
    C52  R227  -1038278.6001791074
    C56  obj  516110.63069204538  R280  3798585.3855295572
    C63  obj  30061.290307154228  R49  -3529485.1217852021
    C63  R240  1138249.5080100505
    C64  obj  -3.285660263808665e-06  R19  -4723.6845040183998
    C70  obj  -4552990.3281801976  R211  39.892514573017792
    C70  R213  1029225.1419931988  R266  -8479.8698325312962
    C70  R271  1.8173116957036838e-07
    C72  obj  326786.86784392345  R148  -74987.57248931691
    C77  obj  -20005.791615492701  R27  2176196.5489626923
    C77  R45  -66.425409763514878
    C80  obj  -578.34187467516563  R109  -101797.21709139617
    C80  R190  -0.14078926129789612  R236  271.65491133192182
    C83  obj  12.422337092881801  R152  -13.943029943778736
    C83  R211  7124.8004755562661  R281  3778.433745620056
    C85  R231  -0.026665382877927718
    C86  obj  -0.0014147658644980265  R19  0.056577685520277428
    C86  R146  -0.00050926360483135116
    C88  obj  33515091.80086562  R133  542.31442117516542
    C88  R280  255059213.71233207
    C90  obj  5853.9588544039971  R253  10378.909525534204
    C91  obj  -4828516.3948616898  R148  1101803.9876938986
    C91  R280  -11.880856499840764
    C92  obj  -11562.563256630385  R242  -0.0002714827685765786
    C99  obj  17.547821193169277  R132  4.4834742444842766
    C110  obj  539579.59809514892  R191  12513.72780720208
    C111  obj  -2.0910982501276685  R133  145318.12040607026
    C111  R240  -5880.2574718023443
    C119  obj  1496039.8743931986  R174  0.0068870503752902134
    C119  R176  -125878.93219831104  R251  -26.479353499113941
    C119  R281  185362576.16258505
    C123  obj  -26.172252081060986  R11  -3.6196665029788453
    C123  R66  157.46812536968304
    C125  obj  190800.61089023578  R27  -1.4550813617000686e-06
    C125  R132  21837.063740486949  R149  -3.4241810413781645e-06
    C125  R230  3474729.0713722003
    C126  obj  1409.1012754951876  R115  -354.81591315697
    C126  R191  -0.0078827386706117556
    C137  obj  8.0591613994565829  R79  150.52966614244843
    C137  R215  -104.38465801824489  R268  18.816208267806054
    C142  obj  14364.468359282861  R152  9.3611258321786534e-06
    C142  R271  -34700.298693075674
    C143  obj  -87.834246093905435  R49  -0.021685139090066273
    C143  R191  -0.030661855536282527
    C147  obj  -31563.317420203864  R175  323.84418942743514
    C154  obj  -3660759.7569181803  R242  64445.159908087859
    C154  R281  -0.39481037225314736
    C161  obj  9427744.1755567007  R149  1.5788790775202449e-06
    C161  R152  10031.935071809143  R236  5589283.5008609258
    C161  R271  290454.26299087866  R280  -26998.905615972708
    C162  obj  -0.088949405011622129  R152  1767.5294082195342
    C162  R236  4.087650411685744e-06  R243  -438.34606404493701
    C165  obj  2.4064437179542364  R175  -2.3927973341947876e-05
    C166  obj  -96250.502516730223  R66  1912.3414275183266
    C166  R146  -722970.09225181676  R176  -1.5317031302749637e-05
    C166  R190  -4.9627571444703471e-05
    C180  obj  -68.095699839748164  R146  -24.483272755258202
    C180  R267  -32.402529166452148
    C181  obj  -0.00064939049927827857  R230  -4355462.1748655764
    C181  R260  0.001229381265263813
    C182  obj  -0.0023133122922802747
    C184  obj  54.266423921663446  R175  -484.92228266867943
    C184  R260  -11.059981405464478
    C186  obj  35.456720254557318  R11  742046.54250635451
    C186  R60  608.36077101065098  R191  6503.3895452132474
    C186  R215  4.3553101598973458e-05
    C189  obj  761.81635709943509  R49  -172.90281118395268
    C189  R281  231308.53387817781
    C190  obj  -15869066.460000273  R280  0.0025609948227583311
    C191  obj  -1.5810421768927737e-06  R60  -12.058677600413596
    C191  R109  -0.00051088372421651809  R251  -692.66546946962853
    C192  obj  1.9207984335030803  R133  -1140.438533404865
    C192  R183  73368.250220338465
    C196  obj  214.15548690548053
    C198  obj  74.708528694951383  R260  -9398.2360721024997
    C198  R281  4950.5608108525739
    C200  obj  -11817.975563603866  R79  1.3168736632446183e-05
    C200  R245  -45515.057365005952  R268  1.6460920790557728e-06
    C201  obj  -100.70830559946019
    C212  obj  -1231.7065037475511  R149  7.2290141753444417e-06
    C215  obj  4166465.533039575  R164  -3838619.8687249543
    C215  R253  24.968847261847223
    C217  obj  -0.00047336789112363743  R79  -603298.54780385131
    C217  R251  1495359.9976822431  R268  -75412.318475481414
    C218  obj  -1.0069130825226704  R49  0.00013200090942170348
    C218  R132  -1.5452213800655639
    C220  obj  48623.042975564837  R267  -0.00010047304417919939
    C220  R280  6641694.0443624128
    C221  obj  -73.255339694351221  R152  18261.800279816303
    C221  R231  0.0021556739825249367
    C223  obj  -20750.434760711083  R45  4.3638634563235476e-07
    C223  R245  -103575.89229249312  R266  0.03052672956036509
    C226  obj  -754.65148804287332
    C228  obj  2.3598281625296806
    C229  obj  -747.32892660228288
    C233  obj  -2.8060053238562306  R146  -0.33994802063823848
    C238  obj  -1020427.9420523199  R132  -114518.40292799834
    C238  R266  -475.79536142171639
    C239  obj  -3250.4662056154343  R19  -0.00012176437387837647
    C241  obj  -4682.8382477884061
    C244  obj  12049.673738062638  R19  -1650.9300848713594
    C244  R133  -2.1904619477959163e-07  R174  -18301.831388051971
    C245  obj  385871.16757947195
    C246  obj  153704.431976575  R176  -0.17298669210018428
    C246  R248  0.0013566443944218263
    C249  obj  -0.025404392671524161
    C252  obj  2.866563080660043e-07  R191  5.2145978128940978e-05
    C257  obj  -21649347.232337274  R280  -289492659.07676482
    C260  obj  1028.3926900624697  R49  -110296.41005578756
    C260  R240  35570.297125314079
    C264  obj  208.41655425753328  R260  -87101.750859309512
    C264  R281  45881.217608558843
RHS
    RHS  R11  -246092891.76028472  R19  -875.17863895134076
    RHS  R27  -58483041.621268101  R45  1785.1176804195547
    RHS  R49  10413806.447577374  R60  -201726.31055051496
    RHS  R66  -636429.43743400322  R79  -70108307.592573643
    RHS  R109  -3481751.0526776449  R115  -61008.479146057165
    RHS  R132  -140657.4067992185  R133  167377.93941474467
    RHS  R146  -8473.5695851357686  R148  -52143.942750763061
    RHS  R149  968569.46305918333  R152  336043.06008452072
    RHS  R164  -30605497.051161103  R174  1.9969970763869496
    RHS  R175  312.94495799474618  R176  -66323650.050617427
    RHS  R183  -4708901.7054963261  R190  -0.055038870336234579
    RHS  R191  -2409890.7966406508  R211  21731.469226956066
    RHS  R213  470135441.58637649  R215  -33541.954132592058
    RHS  R227  16805.406793758466  R230  14307073.738728844
    RHS  R231  -269.86817923043429  R236  74818621.820491612
    RHS  R240  -3415692.7609105729  R242  -12640.953387136457
    RHS  R243  25200.890464806591  R245  16966.672836757563
    RHS  R248  190574.66471743258  R251  172963320.39905968
    RHS  R253  6857123.0251398273  R260  292285.55606139108
    RHS  R266  -4043870.636881175  R267  -4655.3446395582305
    RHS  R268  -8763538.4490717053  R271  1534120.6684232662
    RHS  R280  43674159004.029419  R281  53872606874.445709
RANGES
    RNG  R19  0.005668364460916564
    RNG  R109  4.6566128730773926e-10
    RNG  R146  17.549518404588525
    RNG  R164  3.7252902984619141e-09
    RNG  R191  12723.901871779468
    RNG  R213  1578.1178125739098
    RNG  R227  0.29368294111191062
    RNG  R230  4855858.5387469605
BOUNDS
 FR BND  C1
 LO BND  C7  -2.1254008033526843
 UP BND  C7  86.345358034609887
 LO BND  C10  0.19188438103856734
 UP BND  C10  714.86554378441053
 FR BND  C11
 LO BND  C12  -0.087396921934803903
 UP BND  C12  4.2329628786271796
 LO BND  C16  576.94728835912906
 UP BND  C16  579.73805862599374
 LO BND  C17  1.436524581616726
 LO BND  C21  -0.030484584404922563
 UP BND  C21  11.101863152876362
 LO BND  C25  -8.5720650868128168
 UP BND  C31  73.433789745985365
 LO BND  C46  -945.52706175404649
 LO BND  C50  -0.012448899437160153
 MI BND  C51
 UP BND  C51  -6.378047924880625
 FR BND  C52
 LO BND  C56  -4.1045917306826549
 FX BND  C63  -3.0008598316312995
 FX BND  C64  0.18529182937194297
 LO BND  C70  -15.525678833018059
 UP BND  C70  540.32999640352489
 MI BND  C72
 UP BND  C72  -539.65603717542649
 LO BND  C77  -26.916486027634683
 UP BND  C77  -26.672922242759785
 LO BND  C80  0.26552676084594351
 LO BND  C83  -0.023916359306548462
 LO BND  C85  0.046443498547721597
 UP BND  C85  51.852635265915865
 LO BND  C88  -0.023789138055205206
 LO BND  C90  5.5149375008900741
 LO BND  C91  -36.775718001630757
 UP BND  C91  -36.616886476175061
 FR BND  C92
 MI BND  C99
 UP BND  C99  -0.70268594961186392
 MI BND  C110
 UP BND  C110  -20.225765538555926
 MI BND  C119
 UP BND  C119  309.56127526534658
 FR BND  C123
 MI BND  C125
 UP BND  C125  -0.1002225891043064
 FR BND  C126
 LO BND  C137  24.240023846208281
 UP BND  C137  658.07339697794828
 LO BND  C142  8.9427007297880419
 UP BND  C142  9.9291492302004425
 LO BND  C143  -0.01416458132191591
 MI BND  C147
 UP BND  C147  1.2501611994977164
 LO BND  C154  -0.92362759301049357
 UP BND  C154  2.7544078543676767
 LO BND  C161  -0.046593031178385341
 UP BND  C161  17.259584806014214
 LO BND  C162  -57.526151167791937
 MI BND  C165
 UP BND  C165  -6.5298078513983615
 UP BND  C166  11.145604381237412
 UP BND  C180  630.19491808565635
 MI BND  C181
 UP BND  C181  -0.018618414890953124
 LO BND  C182  -0.23924478108638497
 LO BND  C184  0.03238622756889753
 UP BND  C184  0.3519353580209747
 LO BND  C186  -332.85039407907198
 FR BND  C189
 LO BND  C190  1.954835920432223
 LO BND  C191  0.14755828530378129
 FR BND  C192
 MI BND  C196
 UP BND  C196  -888.20718450127958
 MI BND  C198
 UP BND  C198  0
 FR BND  C200
 LO BND  C201  -0.043676137477611482
 LO BND  C212  -0.19919398292423315
 FR BND  C215
 LO BND  C217  0.27231126780964021
 UP BND  C217  116.31893303590874
 LO BND  C218  80.572942431894376
 LO BND  C220  -94.644224370866041
 UP BND  C220  -94.094590237786946
 LO BND  C221  0.068027233537934356
 UP BND  C221  16.624236194193355
 LO BND  C223  0.023849838704074061
 UP BND  C223  192.48851198230614
 MI BND  C228
 UP BND  C228  -789.88193573594504
 LO BND  C229  -0.038547221731556967
 FR BND  C238
 MI BND  C245
 UP BND  C245  0
 MI BND  C246
 UP BND  C246  0
 MI BND  C264
 UP BND  C264  0
ENDATA
)";

// A feasible, unbounded LP (14 rows of a random LP) on which the solver
// claimed infeasibility from a Farkas vector whose z = A^T y has entries of
// 1e-10 on free columns: the check left them out as zeros, yet moving those
// columns by less than 10 closes the gap of 1.5e-9, so the vector proved
// nothing and the answer was INFEASIBLE under the defaults and unscaled. The
// gap must now outlast such columns moving as far as the proof's largest
// side or bound.
const char* const freeColumnGapLp = R"(NAME          OPENGAP
OBJSENSE
    MIN
ROWS
 N  obj
 E  R9
 E  R10
 L  R11
 L  R15
 E  R37
 L  R43
 L  R53
 E  R62
 L  R63
 L  R68
 L  R90
 L  R95
 E  R97
COLUMNS
    C4  obj  -0.00015987137912462917
    C4  R9  4176.156502431385
    C4  R43  9590.9273225706529
    C4  R62  4.8592446044220302e-05
    C4  R97  1044.0391256078462
    C23  obj  -8317131.905766746
    C23  R11  3612887.4524048921
    C25  obj  -10.436936925329505
    C25  R68  -34.136347842148012
    C25  R90  973.79098986273982
    C25  R95  -0.0058718439141064397
    C53  obj  0.00023426141636628223
    C53  R15  -143768.87583467833
    C64  obj  2.0379582098736697e-07
    C64  R15  7710.7329103030379
    C68  obj  4.5029701253819141
    C68  R62  -1.3394979144391905
    C68  R90  0.004785658536676481
    C74  obj  26.99779498915089
    C74  R10  -40.105255043950486
    C74  R15  -745734.56858405878
    C92  obj  -0.030641189598672965
    C92  R37  -0.24108227491741502
    C92  R95  -168147.56616067278
    C99  obj  -14741371.366834911
    C99  R15  0.029518563675750523
    C99  R62  4396465.3511346849
    C100  obj  -42.136750148092126
    C100  R10  62.59411859953488
    C100  R63  6.8150125700062775e-05
    C105  obj  1042.8643828078136
    C105  R9  5191465.6745018605
    C105  R11  -453.01092803324701
    C105  R53  0.00060198339085905882
    C105  R97  1297866.4186254651
    C115  obj  3797.3512520157938
    C115  R15  -0.0029337119083075406
    C118  obj  6.9086279139242152e-08
    C118  R53  -107.10130127903565
    C118  R68  749.33963658048992
    C122  obj  108793.34999179609
    C122  R43  -35858.274656297304
    C122  R63  -2.3091353220879015e-05
    C144  obj  55.142333631362462
    C144  R37  438.9941503585647
    C144  R43  -44509.173780619698
    C159  obj  0.20450795392115906
RHS
    RHS  R9  -164.60339336815784
    RHS  R10  -1707.8620918387157
    RHS  R11  3501874908.9233618
    RHS  R15  -30315284.722442932
    RHS  R37  105.97623231803087
    RHS  R43  23143563.938280996
    RHS  R53  -77925.818363899554
    RHS  R62  -75351757.080894738
    RHS  R63  -0.041375492074075412
    RHS  R68  564812.52582756057
    RHS  R90  -253721.80366625564
    RHS  R95  -18776530.542270284
    RHS  R97  -41.15084834203946
RANGES
BOUNDS
 LO  BND  C4  0.14006052099428981
 LO  BND  C23  -17.909601837001016
 FR  BND  C25
 UP  BND  C53  176.4006149822645
 LO  BND  C64  -417.56682862758009
 FR  BND  C68
 LO  BND  C74  -0.020061980883872711
 UP  BND  C74  2.8693493309565143
 LO  BND  C92  0.011188375318781635
 UP  BND  C99  150.21449980931834
 MI  BND  C100
 UP  BND  C100  -25.637991707329949
 FR  BND  C105
 LO  BND  C115  12.469917350594638
 UP  BND  C115  14.096686257000563
 UP  BND  C118  761.11256185760101
 FR  BND  C122
 FR  BND  C144
 FR  BND  C159
ENDATA
)";

struct GapCase
{
   const char* name;
   const char* text;
};

const GapCase gapCases[] = {
    {"rounding_gap", roundingGapLp},
    {"free_column_gap", freeColumnGapLp},
};

TEST(FarkasGapsThatProveNothing, AreNotTakenForAnInfeasibilityProof)
{
   for(const GapCase& c : gapCases)
   {
      const std::string path = writeTempFile(std::string(c.name) + ".mps", c.text);
      for(const Setting& s : settings)
      {
         Tarven driver;
         ASSERT_TRUE(applySetting(driver, s)) << c.name << ", " << s.name;
         ASSERT_TRUE(driver.loadProblemFile(path.c_str())) << c.name << ", " << s.name;
         int status = TvnSolver::UNKNOWN;
         {
            const MessageCapture quiet;
            status = driver.solveProblem();
         }
         EXPECT_EQ(status, TvnSolver::UNBOUNDED) << c.name << ", " << s.name;
         EXPECT_TRUE(isImprovingRay(driver)) << c.name << ", " << s.name;
      }
   }
}

// A feasible LP (rows and columns of a random LP, coefficients from 4e-7 to
// 8e6) whose runs with the fast ratio tester, the default, end by the stop
// for looping. Every retry of the driver took the fast tester too: the
// start basis again, the slack basis with the other algorithm, a scaled
// copy; all looped, and the answer was an error. A last retry now solves
// from the start basis with Harris' ratio tester and ends optimal
// (fastTesterLoopLp).
TEST(RunsThatFailWithTheFastRatioTester, AreRetriedWithAnotherTester)
{
   const std::string path = writeTempFile("fast_tester_loop.mps", fastTesterLoopLp);
   Tarven driver;
   driver.changeIntParameter(VERBOSITY, 1);
   ASSERT_TRUE(driver.loadProblemFile(path.c_str()));
   int status = TvnSolver::UNKNOWN;
   std::string messages;
   {
      const MessageCapture capture;
      status = driver.solveProblem();
      messages = capture.str();
   }
   ASSERT_EQ(status, TvnSolver::OPTIMAL) << messages;
   EXPECT_TRUE(satisfiesOptimality(driver));
   EXPECT_NE(messages.find("Numerical troubles: solving again from the last regular basis with the "
                           "Harris ratio tester.\n"),
             std::string::npos)
      << messages;
   // The user's ratio tester is back for the next solve.
   EXPECT_EQ(driver.simplexSolver.ratioTester, &driver.fastTester);
}

// A feasible LP (rows and columns of a random LP, coefficients from 1e-7 to
// 5e6, sides near 1e8) on which every retry up to Harris' ratio tester
// ended as the first run did: a row violated beyond the tolerance whose
// one mending column has a pivot below the ratio test's, an infeasibility
// claim that the Farkas check refuses, a phase without a candidate, the
// same claim again, until the solve stops for cycling. The last retry, the
// slack basis with the other algorithm and Dantzig's pricer, ends optimal
// (refusedClaimLoopLp), with and without presolve and scaling.
TEST(RunsThatLoopOnRefusedClaims, EndOptimalOnTheRetryWithDantzigsPricer)
{
   const std::string path = writeTempFile("refused_claim_loop.mps", refusedClaimLoopLp);
   for(const Setting& s : {settings[0], settings[2]})
   {
      Tarven driver;
      ASSERT_TRUE(applySetting(driver, s)) << s.name;
      driver.changeIntParameter(VERBOSITY, 1);
      ASSERT_TRUE(driver.loadProblemFile(path.c_str())) << s.name;
      int status = TvnSolver::UNKNOWN;
      std::string messages;
      {
         const MessageCapture capture;
         status = driver.solveProblem();
         messages = capture.str();
      }
      ASSERT_EQ(status, TvnSolver::OPTIMAL) << s.name << "\n" << messages;
      // The certificate of the random LPs this one comes from: primal and
      // dual feasibility and the gap, with c - A^T y measured against the
      // size of its terms (the duals cancel there).
      const PlainLp plain = plainLp(driver);
      testsupport::RandomLp lp;
      lp.maximize = plain.maximize;
      lp.objective = plain.objective;
      lp.lower = plain.lower;
      lp.upper = plain.upper;
      lp.lhs = plain.lhs;
      lp.rhs = plain.rhs;
      lp.columns = plain.columnEntries;
      const certificates::Verdict v = certificates::checkFpOptimal(driver, lp);
      EXPECT_EQ(v.failure, "") << s.name << ": " << v.detail;
      EXPECT_NE(messages.find("Numerical troubles: solving again from the slack basis with the other "
                              "algorithm and Dantzig's pricer.\n"),
                std::string::npos)
         << s.name << "\n" << messages;
      // The user's pricer and ratio tester are back for the next solve.
      EXPECT_EQ(driver.simplexSolver.pricer, &driver.autoPricer) << s.name;
      EXPECT_EQ(driver.simplexSolver.ratioTester, &driver.fastTester) << s.name;
   }
}

// min x1 with x0 + 1e-12 x1 >= 1.00001, 0 <= x0 <= 1, 0 <= x1 <= 1e8 is
// feasible: x0 = 1 leaves 1e-5 to x1, which needs x1 = 1e7. The row as a
// Farkas vector has a gap of 1e-5 once the 1e-12 of x1 is left out, but
// 1e-12 times the bound 1e8 is 1e-4: the check took it for a proof, and
// unscaled the answer was INFEASIBLE. With presolve or scaling the optimal
// basis was found, but on the LP its one pivot, 1e-12, is below the LU's
// absolute pivot tolerance: the answer was "basis is singular", and no
// retry ran (a start basis found singular counted as an answer). Now the
// retries run, and the scaled copy's optimal basis, singular on the LP only
// by scale, is solved from with the pivot tolerance shrunk by the scale
// factors: every setting ends optimal at 1e7, the exact solve too.
const char* const smallCoefficientLargeBoundLp = R"(Minimize
 obj: x1
Subject To
 c1: x0 + 1e-12 x1 >= 1.00001
Bounds
 0 <= x0 <= 1
 0 <= x1 <= 1e8
End
)";

TEST(SmallCoefficientsAgainstLargeBounds, EndOptimalUnderEverySetting)
{
   const std::string path = writeTempFile("small_coefficient_large_bound.lp", smallCoefficientLargeBoundLp);
   for(const Setting& s : settings)
   {
      Tarven driver;
      ASSERT_TRUE(applySetting(driver, s)) << s.name;
      ASSERT_TRUE(driver.loadProblemFile(path.c_str())) << s.name;
      int status = TvnSolver::UNKNOWN;
      {
         const MessageCapture quiet;
         status = driver.solveProblem();
      }
      ASSERT_EQ(status, TvnSolver::OPTIMAL) << s.name;
      EXPECT_NEAR(driver.objectiveValue(), 1e7, 1e7 * 1e-6) << s.name;
      EXPECT_TRUE(satisfiesOptimality(driver)) << s.name;
   }
   for(const Setting& s : {settings[0], settings[2]})
   {
      Tarven driver;
      ASSERT_TRUE(applySetting(driver, s)) << s.name;
      driver.changeIntParameter(SOLVEMODE, SOLVEMODE_FORCE_REFINEMENT);
      ASSERT_TRUE(driver.loadProblemFile(path.c_str())) << s.name;
      int status = TvnSolver::UNKNOWN;
      {
         const MessageCapture quiet;
         status = driver.solveProblem();
      }
      EXPECT_EQ(status, TvnSolver::OPTIMAL) << "exact, " << s.name;
      EXPECT_NEAR(driver.objectiveValue(), 1e7, 1e7 * 1e-6) << "exact, " << s.name;
   }
}

// The readers refuse a file with a value at the infinity where a number is
// needed; an LP built through the changes meets the same check when it is
// solved: ERROR with EDRIVE01 naming the row or column, no simplex run.
// Before, -1e308 in the objective ran without end and 1e200 ended with an
// unspecified error after a million iterations.
TEST(ValuesAtTheInfinity, AreRefusedWhenAnLpBuiltByChangesIsSolved)
{
   struct ChangeCase
   {
      const char* name;
      void (*change)(Tarven&);
      const char* named;
   };
   const ChangeCase cases[] = {
      {"objective", [](Tarven& d) { d.setObjective(0, -1e308); }, "column 0"},
      {"entry", [](Tarven& d) { d.setEntry(1, 1, 1e200); }, "column 1 in row 1"},
      {"equality", [](Tarven& d) { d.setSides(0, 1e100, 1e100); }, "row 0"},
      {"lower bound", [](Tarven& d) { d.setBounds(1, 1e100, 1e100); }, "column 1"},
   };
   for(const ChangeCase& c : cases)
   {
      Tarven driver;
      driver.changeIntParameter(VERBOSITY, 0);
      loadLp(driver, c.name, productionLp());
      c.change(driver);
      std::string messages;
      int status = TvnSolver::UNKNOWN;
      {
         const MessageCapture capture;
         status = driver.solveProblem();
         messages = capture.str();
      }
      EXPECT_EQ(status, TvnSolver::ERROR) << c.name;
      EXPECT_NE(messages.find("EDRIVE01 The LP is not solved: "), std::string::npos)
         << c.name << "\n" << messages;
      EXPECT_NE(messages.find(c.named), std::string::npos) << c.name << "\n" << messages;
      EXPECT_EQ(driver.iterationCount(), 0) << c.name;
   }
}

} // namespace
} // namespace tarven
