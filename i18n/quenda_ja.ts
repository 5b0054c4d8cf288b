<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>CDialogDrawingParameters</name>
    <message>
        <source>Drawing parameters</source>
        <translation>描画パラメーター</translation>
    </message>
    <message>
        <source> Moving filter </source>
        <translation> 移動中フィルター </translation>
    </message>
    <message>
        <source>Maximum points :</source>
        <translation>最大点数:</translation>
    </message>
    <message>
        <source>Draw 1/N points :</source>
        <translation>1/N 点を描画:</translation>
    </message>
    <message>
        <source>Draw 1/N stripes :</source>
        <translation>1/N ストライプを描画:</translation>
    </message>
    <message>
        <source> Colors </source>
        <translation> 色 </translation>
    </message>
    <message>
        <source>Background color...</source>
        <translation>背景色...</translation>
    </message>
</context>
<context>
    <name>CDialogOptions</name>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Select sensor...</source>
        <translation>センサーを選択...</translation>
    </message>
    <message>
        <source>Select machine...</source>
        <translation>マシンを選択...</translation>
    </message>
    <message>
        <source>Drawing parameters...</source>
        <translation>描画パラメーター...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Error : unable to open the drawing parameters window.
Error code : %1</source>
        <translation>エラー: 描画パラメーターのウィンドウを開けません。
エラーコード: %1</translation>
    </message>
</context>
<context>
    <name>CDialogPreset</name>
    <message>
        <source>Preset of CSYN</source>
        <translation>CSYN のプリセット</translation>
    </message>
    <message>
        <source>Warning: You are using axis compensation. Please move the machine to (0,0,0) before entering its position.</source>
        <translation>警告: 軸補正を使用しています。位置を入力する前にマシンを (0,0,0) に移動してください。</translation>
    </message>
</context>
<context>
    <name>CDialogSelectMachine</name>
    <message>
        <source>Select machine</source>
        <translation>マシンの選択</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>プリセット</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Error : unable to run get the axes values.
Error code : %1</source>
        <translation>エラー: 軸の値を取得できません。
エラーコード: %1</translation>
    </message>
</context>
<context>
    <name>CQD_DialogAddIndex</name>
    <message>
        <source>Create a new index</source>
        <translation>新しいインデックスを作成</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Angles</source>
        <translation>角度</translation>
    </message>
</context>
<context>
    <name>CQD_DialogCreateProbe</name>
    <message>
        <source>Create Probe</source>
        <translation>プローブを作成</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名前:</translation>
    </message>
    <message>
        <source>Diameter (mm):</source>
        <translation>直径 (mm):</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Factory calibrated</source>
        <translation>工場校正済み</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>トリガー</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>作成</translation>
    </message>
    <message>
        <source>Please enter a diameter for the probe.</source>
        <translation>プローブの直径を入力してください。</translation>
    </message>
    <message>
        <source>Please enter a valid diameter for the probe.</source>
        <translation>プローブの有効な直径を入力してください。</translation>
    </message>
    <message>
        <source>Please enter a name for the probe.</source>
        <translation>プローブの名前を入力してください。</translation>
    </message>
    <message>
        <source>The name of the probe must not be longer than %1 characters.</source>
        <translation>プローブの名前は %1 文字以内にしてください。</translation>
    </message>
    <message>
        <source>A probe with that name already exists.
Please enter another name for the probe.</source>
        <translation>その名前のプローブは既に存在します。
別の名前を入力してください。</translation>
    </message>
</context>
<context>
    <name>CQD_DialogPositioning</name>
    <message>
        <source>Positioning</source>
        <translation>位置決め</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>スキャン</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>中断</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Scanner :</source>
        <translation>スキャナー:</translation>
    </message>
    <message>
        <source>On</source>
        <translation>オン</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>Index name</source>
        <translation>インデックス名</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>追加...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Sphere diameter</source>
        <translation>球の直径</translation>
    </message>
    <message>
        <source>Sphere orientation</source>
        <translation>球の向き</translation>
    </message>
    <message>
        <source>&amp;Delete scan</source>
        <translation>スキャンを削除(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Reload scan</source>
        <translation>スキャンを再読み込み(&amp;R)</translation>
    </message>
    <message>
        <source>Hide original scan</source>
        <translation>元のスキャンを隠す</translation>
    </message>
    <message>
        <source>Beep</source>
        <translation>ビープ</translation>
    </message>
    <message>
        <source>C&amp;ompute</source>
        <translation>計算(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>閉じる(&amp;C)</translation>
    </message>
    <message>
        <source>Warning: incorrect diameter</source>
        <translation>警告: 直径が正しくありません</translation>
    </message>
    <message>
        <source>%1 is not a valid number</source>
        <translation>%1 は有効な数値ではありません</translation>
    </message>
    <message>
        <source>Warning ! The calculated diameter (%1 mm) is too far from the real diameter (%2 mm). Please check your sphere diameter.</source>
        <translation>警告: 計算された直径 (%1 mm) が実際の直径 (%2 mm) から離れすぎています。球の直径を確認してください。</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the scanned sphere?</source>
        <translation>スキャンした球を削除しますか?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete index %1?</source>
        <translation>インデックス %1 を削除しますか?</translation>
    </message>
    <message>
        <source>Positioning procedure Help</source>
        <translation>位置決め手順のヘルプ</translation>
    </message>
    <message>
        <source>Positioning not saved. Are you sure you want to continue?</source>
        <translation>位置決めが保存されていません。続行しますか?</translation>
    </message>
</context>
<context>
    <name>CQD_DialogScanning</name>
    <message>
        <source>Digitization</source>
        <translation>デジタイズ</translation>
    </message>
    <message>
        <source> Selection</source>
        <translation> 選択</translation>
    </message>
    <message>
        <source> Digitization </source>
        <translation> デジタイズ </translation>
    </message>
    <message>
        <source> Machine axes </source>
        <translation> マシン軸 </translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>Lasso</source>
        <translation>投縄</translation>
    </message>
    <message>
        <source>In</source>
        <translation>内</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>外</translation>
    </message>
    <message>
        <source>Index name:</source>
        <translation>インデックス名:</translation>
    </message>
    <message>
        <source>Pitch:</source>
        <translation>ピッチ:</translation>
    </message>
    <message>
        <source>Keep 1 point /</source>
        <translation>1 点を保持 /</translation>
    </message>
    <message>
        <source>Frequency:</source>
        <translation>周波数:</translation>
    </message>
    <message>
        <source>&amp;Optimized Frequency</source>
        <translation>最適化周波数(&amp;O)</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>スキャン</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>中断</translation>
    </message>
    <message>
        <source>Axes &gt;&gt;</source>
        <translation>軸 &gt;&gt;</translation>
    </message>
    <message>
        <source>%1 stripes</source>
        <translation>%1 ストライプ</translation>
    </message>
    <message>
        <source>%1 points</source>
        <translation>%1 点</translation>
    </message>
    <message>
        <source>Axes &lt;&lt;</source>
        <translation>軸 &lt;&lt;</translation>
    </message>
</context>
<context>
    <name>CQD_DialogSelectCalibration</name>
    <message>
        <source>Invalid file %1.</source>
        <translation>ファイル %1 は無効です。</translation>
    </message>
    <message>
        <source>Select Calibration</source>
        <translation>キャリブレーションの選択</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>キャンセル(&amp;C)</translation>
    </message>
</context>
<context>
    <name>CQD_DialogVideoSetup</name>
    <message>
        <source>Standby</source>
        <translation>待機</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>弱</translation>
    </message>
    <message>
        <source>Medium 1</source>
        <translation>中 1</translation>
    </message>
    <message>
        <source>Medium 2</source>
        <translation>中 2</translation>
    </message>
    <message>
        <source>High</source>
        <translation>強</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>Depth of field (%):</source>
        <translation>被写界深度 (%):</translation>
    </message>
    <message>
        <source>Width of field (%):</source>
        <translation>視野幅 (%):</translation>
    </message>
    <message>
        <source>Maximum angle (Degrees):</source>
        <translation>最大角度 (度):</translation>
    </message>
    <message>
        <source>Isolated points removal (µm):</source>
        <translation>孤立点の除去 (µm):</translation>
    </message>
    <message>
        <source>Exposure tolerance (EV):</source>
        <translation>露出許容範囲 (EV):</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>カメラ</translation>
    </message>
    <message>
        <source>Threshold:</source>
        <translation>しきい値:</translation>
    </message>
    <message>
        <source>Laser power</source>
        <translation>レーザー出力</translation>
    </message>
    <message>
        <source>Hardware filter</source>
        <translation>ハードウェアフィルター</translation>
    </message>
    <message>
        <source>Noise reduction</source>
        <translation>ノイズ低減</translation>
    </message>
    <message>
        <source>Clean edge effects</source>
        <translation>エッジ効果の除去</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Contrasted</source>
        <translation>コントラスト</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>音</translation>
    </message>
    <message>
        <source>AQC</source>
        <translation>AQC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>品質</translation>
    </message>
    <message>
        <source>Comfort</source>
        <translation>快適</translation>
    </message>
    <message>
        <source>Advanced parameters</source>
        <translation>詳細パラメーター</translation>
    </message>
    <message>
        <source>Video Settings (%1)</source>
        <translation>ビデオ設定 (%1)</translation>
    </message>
</context>
<context>
    <name>calfile</name>
    <message>
        <source>No calibration file is defined. Please choose a calibration.</source>
        <translation>キャリブレーションファイルが定義されていません。キャリブレーションを選択してください。</translation>
    </message>
    <message>
        <source>Invalid file %1.</source>
        <translation>ファイル %1 は無効です。</translation>
    </message>
    <message>
        <source>Error! The sensor type is not recognized by the program. Check your calibration file.</source>
        <translation>エラー: センサーの種類がプログラムで認識されません。キャリブレーションファイルを確認してください。</translation>
    </message>
</context>
</TS>
