/*
 * Turns an id into a text about zooming, rotation, tablet input, auto save and similar
 * preferences, in the current interface language. The rows are written out here, each pairing an
 * id with up to ten texts whose position decides the language. A constant descriptor wraps the
 * rows, and the one public function hands it to the shared lookup together with the id. Nothing in
 * this file changes at run time, and the language is not passed along, so the same id can give a
 * different text once the language state has changed.
 */
#include "ui/texts/preferences_texts.h"

#include "core/text_table.h"

namespace vemo {

namespace {

// Columns: en, ja, zh_Hans, zh_Hant, ko, pt, es, de, fr, ru.
constexpr TextRow kRows[] = {
    {0, {"Wheel Direction", "ホイールの方向", "滚轮方向", "滾輪方向", "휠 방향", "Direção da roda", "Dirección de la rueda",
         "Mausradrichtung", "Direction de la molette", "Направление колеса"}},
    {1, {"Invert (upward to zoom in, downward to zoom out)", "反転 (上方向で拡大表示、下方向で縮小表示)",
         "反向 (向上放大显示，向下缩小显示)", "反向 (向上放大顯示，向下縮小顯示)", "반전 (위로 확대, 아래로 축소)", "Inverter",
         "Invertir", "Invertieren", "Inverser", "Инверсия"}},
    {2, {"Rotation Degree", "回転角度", "旋转角度", "旋轉角度", "회전 각도", "Grau de rotação", "Grado de rotación",
         "Drehwinkel", "Degré de rotation", "Угол поворота"}},
    {3, {"deg", "度", "度", "度", "도", "grau", "°", "Grad", "Degré", "градус"}},
    {4, {"Environment Setting", "環境設定", "环境设置", "環境設定", "환경 설정", "Configuração do ambiente",
         "Configuración del entorno", "Umgebungseinstellung", "Paramètres d'environnement", "Настройки среды"}},
    {5, {"Jpeg Quality", "JPEG品質", "JPEG质量", "JPEG品質", "JPEG 품질", "Qualidade Jpeg", "Calidad Jpeg", "Jpeg-Qualität",
         "Qualité Jpeg", "Качество Jpeg"}},
    {6, {"Zoom by Dragging", "ドラッグでズーム", "拖动变焦", "拖動變焦", "드래그로 줌", "Zoom arrastando",
         "Zoom arrastrando", "Zoomen durch Ziehen", "Zoom en faisant glisser", "Увеличение перетаскиванием"}},
    {7, {"Zoom by Preset %", "固定ズーム", "固定变焦", "固定變焦", "고정 줌", "Zoom por Predefinição %",
         "Zoom predeterminado", "Vergrößern durch Voreinstellung %", "Faire un zoom par % d'intervalle prédéfini",
         "Увеличить на определенный %"}},
    {8, {"Smooth Zoom", "スムーズズーム", "平滑变焦", "平滑變焦", "부드러운 줌", "Zoom suave", "Zoom suave",
         "Stufenloses Zoomen", "Zoom progressif", "Плавное увеличение"}},
    {9, {"Drag Up & Down", "上下ドラッグ", "上下拖动", "上下拖動", "위아래 드래그", "Arrastar para cima e para baixo",
         "Arrastrar arriba y abajo", "Nach oben und unten ziehen", "Glisser vers le haut et le bas",
         "Перетаскивание вверх и вниз"}},
    {10, {"Drag Left & Right", "左右ドラッグ", "左右拖动", "左右拖動", "좌우 드래그", "Arrastar para a esquerda e direita",
          "Arrastrar a izquierda y derecha", "Nach links und rechts ziehen", "Glisser vers la gauche et la droite",
          "Перетаскивание влево и вправо"}},
    {11, {"Disabled", "無効", "禁用", "停用", "사용 안 함", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {16, {"Brush Coordinate", "ブラシ座標", "笔刷坐标", "筆刷座標", "브러시 좌표", "Coordenada do pincel",
          "Coordenada del pincel", "Pinselkoordinate", "Coordonnée de la brosse", "Координаты кисти"}},
    {17, {"Use Tablet Coordinate (recommended)", "タブレット座標を使う (推奨)", "使用数位板坐标 (推荐)",
          "使用繪圖板座標 (推薦)", "태블릿 좌표 사용 (권장)", "Usar coordenada do tablet (recomendado)",
          "Usar coordenada de la tableta (recomendado)", "Tablettkoordinate verwenden (empfohlen)",
          "Utiliser les coordonnées de la tablette (recommandé)", "Координаты планшета (рекомендуется)"}},
    {18, {"Use Mouse Coordinate", "マウス座標を使う", "使用鼠标坐标", "使用滑鼠座標", "마우스 좌표 사용",
          "Usar coordenada do mouse", "Usar coordenada del ratón", "Mauskoordinate verwenden",
          "Utiliser les coordonnées de la souris", "Координаты мыши"}},
    {19, {"Turn on the setting at start-up", "起動時にアンチエイリアスを有効にする", "启动时自动打开抗锯齿效果",
          "啟動時打開反鋸齒效果", "프로그램 실행 시 안티에일리어싱 켜기", "Ligar a configuração no início",
          "Activar la configuración al iniciar", "Beim Start Einstellungen einschalten",
          "Activer le paramètre au démarrage", "Активируйте настройку во время загрузки"}},
    {20, {"Right Button", "右ボタン", "右键", "右鍵", "오른쪽 버튼", "Botão direito", "Botón derecho", "Rechte Taste",
          "Bouton droit", "Правая кнопка"}},
    {21, {"Eraser", "消しゴム", "橡皮擦", "橡皮擦", "지우개", "Borracha", "Borrador", "Radiergummi", "Gomme", "Ластик"}},
    {22, {"Eyedropper", "スポイト", "吸管", "滴管", "스포이트", "Conta-gotas", "Cuentagotas", "Pipette", "Pipette",
          "Пипетка"}},
    {26, {"Always display Rotation Angle Bar", "回転角度バーを常に表示する", "总是显示旋转角度条", "總是顯示旋轉角度條",
          "회전 각도 막대 항상 표시", "Sempre exibir a barra de ângulo de rotação",
          "Mostrar siempre la barra de ángulo de rotación", "Drehwinkelleiste immer anzeigen",
          "Toujours afficher la barre d'angle de rotation", "Всегда показывать полосу угла поворота"}},
    {41, {"File Path Indication", "ファイルパスの表示", "文件路径显示", "檔案路徑顯示", "파일 경로 표시"}},
    {42, {"Display Full Path", "フルパスで表示する", "显示完整路径", "顯示完整路徑", "전체 경로 표시"}},
    {43, {"Pen Tablet", "ペンタブレット", "数位板", "繪圖板", "펜 태블릿"}},
    {44, {"Check if there is a problem with HUION Tablet", "HUIONタブレットで問題がある場合はチェック",
          "如果HUION数位板有问题请勾选", "如果HUION繪圖板有問題請勾選", "HUION 태블릿에 문제가 있으면 체크"}},
    {45, {"Wintab Settings", "Wintab設定", "Wintab设置", "Wintab設定", "Wintab 설정"}},
    {46, {"Start brushing when pen pressure is detected", "筆圧を検出したら描き始める", "检测到笔压时开始绘制",
          "偵測到筆壓時開始繪製", "필압이 감지되면 그리기 시작"}},
    {50, {"Auto Save", "自動保存", "自动保存", "自動儲存", "자동 저장"}},
    {51, {"Enable Auto Save Function", "自動保存機能を有効にする", "启用自动保存功能", "啟用自動儲存功能",
          "자동 저장 기능 사용"}},
    {52, {"Canvas Button", "キャンバスボタン", "画布按钮", "畫布按鈕", "캔버스 버튼"}},
    {53, {"Show Lark Button", "ラークボタンを表示する", "显示Lark钮", "顯示Lark鈕", "라크 버튼 표시"}},
    {54, {"Show pixiv Button", "pixivボタンを表示する", "显示pixiv钮", "顯示pixiv鈕", "pixiv 버튼 표시"}},
    {60, {"Brush Environment Settings", "ブラシ環境設定", "笔刷环境设置", "筆刷環境設定", "브러시 환경 설정"}},
    {61, {"Pressure Sensitivity", "筆圧感度", "笔压感度", "筆壓感度", "필압 감도"}},
    {62, {"Hard", "硬い", "硬", "硬", "강하게"}},
    {63, {"Soft", "柔らかい", "软", "軟", "약하게"}},
    {70, {"Select Pen Pressure API", "筆圧APIの選択", "选择笔压API", "選擇筆壓API", "필압 API 선택"}},
    {71, {"Touch PC + Pen Tablet (Wintab)"}},
    {72, {"PC + Pen Tablet (Wintab)"}},
    {73, {"Tablet PC"}},
    {80, {"Windows Pointer API"}},
    {81, {"Enable canvas rotation operation", "キャンバスの回転操作を有効にする", "启用画布旋转操作",
          "啟用畫布旋轉操作", "캔버스 회전 조작 사용"}},
    {82, {"Enable finger canvas editing", "指でのキャンバス編集を有効にする", "启用手指编辑画布", "啟用手指編輯畫布",
          "손가락 캔버스 편집 사용"}},
    {83, {"At the end of rotation, snap if close to 0 degrees", "回転の終わりに0度に近ければスナップする"}},
    {90, {"Undo/Redo", "元に戻す/やり直し", "撤销/重做", "復原/重做", "실행 취소/다시 실행"}},
    {91, {"Apply layer display operations", "レイヤーの表示操作を含める", "包括图层显示操作", "包括圖層顯示操作",
          "레이어 표시 조작 포함"}},
    {100, {"Layer Folder", "レイヤーフォルダー", "图层文件夹", "圖層資料夾", "레이어 폴더"}},
    {101, {"Added as Through Blend (cannot be clipped)", "通過で追加する (クリッピングできません)",
           "以穿透混合添加 (无法剪贴)", "以穿透混合新增 (無法剪貼)", "통과 블렌드로 추가 (클리핑 불가)"}},
    {102, {"Added as a Normal Blend", "通常で追加する", "以正常混合添加", "以正常混合新增", "일반 블렌드로 추가"}},
    {110, {"Layer List Font", "レイヤーリストのフォント", "图层列表字体", "圖層列表字型", "레이어 목록 글꼴"}},
    {120, {"Reference Window", "参照ウィンドウ", "参考窗口", "參考視窗", "참조 창"}},
    {121, {"Synchronize with Reversed Display of Canvas", "キャンバスの反転表示と同期する", "与画布的反转显示同步",
           "與畫布的反轉顯示同步", "캔버스 반전 표시와 동기화"}},
    {130, {"Dominant Hand", "利き手"}},
    {131, {"Right-Handed (right-handed cursor)", "右利き (右利き用カーソル)"}},
    {132, {"Left-Handed (left-handed cursor)", "左利き (左利き用カーソル)"}},
};
// Stops the build when a row is out of id order, so a new row goes between its numeric neighbours
// and not simply at the end: an id 12 would belong after the row for 11 and before the one for 16.
// Gaps between ids are fine. They also mean that an id is not a position: 16 stands at index 12,
// because the ids 0 to 11 fill the twelve places before it.
static_assert(textRowsSorted(kRows), "preference rows must be sorted by id");

// The count is the size of the whole array divided by the size of one row, so a row added above is
// included without a number to update. The descriptor only refers to the rows, which live as long
// as the program does. The last value is the flag that menu_texts.cpp calls hiragana; it is false
// because no row here has a separate hiragana text.
constexpr TextTable kTable{kRows, sizeof(kRows) / sizeof(kRows[0]), false};

} // namespace

// A text that a row lacks is a null pointer, whether written out or left off the end, and English
// then stands in. Id 11 has nullptr from Portuguese onwards, so German shows "Disabled"; id 83 has
// only English and Japanese, so Korean shows the English sentence. The first column is therefore
// the one that a row cannot do without. To add a later language to a short row, fill the columns
// before it with nullptr, or the text lands under the wrong language.
QString preferencesTexts(int id)
{
    // An id in a gap, such as 12, or beyond the last row, such as 133, gives an empty string and
    // no error, so callers need no range check, but a mistyped id shows up only as missing text.
    // Renumbering a row changes what its callers get, while a new id placed in a gap leaves the
    // existing ones as they are.
    return lookupText(kTable, id);
}

} // namespace vemo
