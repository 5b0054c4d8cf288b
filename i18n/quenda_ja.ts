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
    <name>CMatrix</name>
    <message>
        <source>Generic exception (unknown error)</source>
        <translation>一般的な例外 (不明なエラー)</translation>
    </message>
    <message>
        <source>Bad file path</source>
        <translation>ファイルのパスが正しくありません</translation>
    </message>
    <message>
        <source>Too many files are open</source>
        <translation>開いているファイルが多すぎます</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>アクセスが拒否されました</translation>
    </message>
    <message>
        <source>Invalid file or name</source>
        <translation>ファイルまたは名前が無効です</translation>
    </message>
    <message>
        <source>The destination directory is full</source>
        <translation>保存先のフォルダーがいっぱいです</translation>
    </message>
    <message>
        <source>Bad seek on file</source>
        <translation>ファイル内のシークに失敗しました</translation>
    </message>
    <message>
        <source>Hardware IO error</source>
        <translation>ハードウェア入出力エラー</translation>
    </message>
    <message>
        <source>File sharing violation</source>
        <translation>ファイルの共有違反</translation>
    </message>
    <message>
        <source>File locking violation</source>
        <translation>ファイルのロック違反</translation>
    </message>
    <message>
        <source>The destination disk is full</source>
        <translation>保存先のディスクがいっぱいです</translation>
    </message>
    <message>
        <source>Matrix file too large</source>
        <translation>マトリックスファイルが大きすぎます</translation>
    </message>
</context>
<context>
    <name>CQDToolkitApp</name>
    <message>
        <source>Error : unable to load the library. QD%1.dll not found.</source>
        <translation>エラー: ライブラリを読み込めません。QD%1.dll が見つかりません。</translation>
    </message>
    <message>
        <source>Error: unable to get the trigger duration from the arm DLL.</source>
        <translation>エラー: アームの DLL からトリガー時間を取得できません。</translation>
    </message>
    <message>
        <source>Error: unable to initialize the arm. Check the connection</source>
        <translation>エラー: アームを初期化できません。接続を確認してください</translation>
    </message>
</context>
<context>
    <name>CQD_CmdPositioning</name>
    <message>
        <source>Error: index %1 already exists.</source>
        <translation>エラー: インデックス %1 は既に存在します。</translation>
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
    <name>CQD_DialogArmTouchProbeCalibration</name>
    <message>
        <source>Touch probe calibration</source>
        <translation>タッチプローブのキャリブレーション</translation>
    </message>
    <message>
        <source>Probe</source>
        <translation>プローブ</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>直径</translation>
    </message>
    <message>
        <source>Sphere diameter</source>
        <translation>球の直径</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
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
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>By sphere</source>
        <translation>球で</translation>
    </message>
    <message>
        <source>By hole</source>
        <translation>穴で</translation>
    </message>
    <message>
        <source>1 - Digitalize 10 points around the circumference
2 - Digitalize 10 points from up to down
3 - Digitalize 10 points from left to right

Aim at the centre of the sphere.</source>
        <translation>1 - 円周に沿って 10 点を取得
2 - 上から下へ 10 点を取得
3 - 左から右へ 10 点を取得

球の中心を狙ってください。</translation>
    </message>
    <message>
        <source>Touch probe calibration help</source>
        <translation>タッチプローブのキャリブレーションのヘルプ</translation>
    </message>
    <message>
        <source>Touch probe calibration not saved. Are you sure you want to continue?</source>
        <translation>タッチプローブのキャリブレーションが保存されていません。続行しますか?</translation>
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
    <name>CQD_DialogInput</name>
    <message>
        <source>Please enter a number.</source>
        <translation>数値を入力してください。</translation>
    </message>
    <message>
        <source>Please enter an integer.</source>
        <translation>整数を入力してください。</translation>
    </message>
    <message>
        <source>%1 is not a valid number</source>
        <translation>%1 は有効な数値ではありません</translation>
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
    <message>
        <source>POSITIONING

</source>
        <translation>位置決め

</translation>
    </message>
    <message>
        <source>- Scan the sphere following the 6 orientations, collecting at least 20 laser lines per orientation.
- Use [Scan], [Pause] and [Stop] buttons
</source>
        <translation>- 6 つの向きに沿って球をスキャンし、向きごとに 20 本以上のレーザー線を取得します。
- [スキャン]、[中断]、[停止] ボタンを使います
</translation>
    </message>
    <message>
        <source>- Move the machine to scan the sphere following the recommended toolpath, collecting at least 100 laser lines.
- Use [Scan], [Pause] and [Stop] buttons.
</source>
        <translation>- 推奨ツールパスに沿ってマシンを動かして球をスキャンし、100 本以上のレーザー線を取得します。
- [スキャン]、[中断]、[停止] ボタンを使います。
</translation>
    </message>
    <message>
        <source>- Press [Delete Scan] button to delete a previous scan.
It is possible to add points to a scan while it is on [Pause] but not stopped.
- Adjust the sphere radius if necessary
- Click [Compute] to start the calculation of positioning
- Click [Save] to save the positioning calculated
- Click [Close] to quit

Graphical commands :
- Press &lt;SHIFT&gt;+click the left mouse button to select points
- Press &lt;DEL&gt; to erase the selected pooints
- Press &lt;SHIFT&gt;+click the right mouse button for zooming
- Press &lt;CTRL&gt;+click the right mouse button for totating
</source>
        <translation>- [スキャンを削除] で前のスキャンを削除します。
[中断] 中のスキャン (停止前) には点を追加できます。
- 必要なら球の半径を調整します
- [計算] で位置決めの計算を開始します
- [保存] で計算した位置決めを保存します
- [閉じる] で終了します

グラフィック操作:
- &lt;SHIFT&gt;+左クリック: 点を選択
- &lt;DEL&gt;: 選択した点を削除
- &lt;SHIFT&gt;+右クリック: ズーム
- &lt;CTRL&gt;+右クリック: 回転
</translation>
    </message>
    <message>
        <source>- Press &lt;CTRL&gt;+click the left+right mouse buttons for translating</source>
        <translation>- &lt;CTRL&gt;+左右クリック: 平行移動</translation>
    </message>
    <message>
        <source>- Press &lt;CTRL&gt;+click the right mouse button + click the left mouse button for transalting</source>
        <translation>- &lt;CTRL&gt;+右クリックしてから左クリック: 平行移動</translation>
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
    <message>
        <source>Black</source>
        <translation>黒</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白</translation>
    </message>
    <message>
        <source>B + W</source>
        <translation>黒 + 白</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>削除</translation>
    </message>
</context>
<context>
    <name>CQD_DialogViewCamera</name>
    <message>
        <source>Fit all	F4</source>
        <translation>全体表示	F4</translation>
    </message>
</context>
<context>
    <name>CQD_DialogViewPositioning</name>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>上</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>下</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>前</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>後</translation>
    </message>
    <message>
        <source>&amp;Fit All	F4</source>
        <translation>全体表示(&amp;F)	F4</translation>
    </message>
    <message>
        <source>&amp;Delete	Del</source>
        <translation>削除(&amp;D)	Del</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>Lasso</source>
        <translation>投げ縄</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>View</source>
        <translation>ビュー</translation>
    </message>
</context>
<context>
    <name>CQD_File</name>
    <message>
        <source>The file %1 could not be opened: %2</source>
        <translation>ファイル %1 を開けませんでした: %2</translation>
    </message>
</context>
<context>
    <name>CQD_MachineFiles</name>
    <message>
        <source>Unable to create the file %1.</source>
        <translation>ファイル %1 を作成できません。</translation>
    </message>
</context>
<context>
    <name>CQD_TraceLog</name>
    <message>
        <source>Error %1:
%2</source>
        <translation>エラー %1:
%2</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
</context>
<context>
    <name>CStandardBar</name>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>記録</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Help not implemented!</source>
        <translation>ヘルプはありません。</translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <source>an unnamed file</source>
        <translation>名前のないファイル</translation>
    </message>
    <message>
        <source>The file %1 was not found.</source>
        <translation>ファイル %1 が見つかりませんでした。</translation>
    </message>
    <message>
        <source>The path of %1 is not valid.</source>
        <translation>%1 のパスは無効です。</translation>
    </message>
    <message>
        <source>Too many files are open to open %1.</source>
        <translation>開いているファイルが多すぎるため %1 を開けません。</translation>
    </message>
    <message>
        <source>Access to %1 was denied.</source>
        <translation>%1 へのアクセスが拒否されました。</translation>
    </message>
    <message>
        <source>The file %1 is not valid.</source>
        <translation>ファイル %1 は無効です。</translation>
    </message>
    <message>
        <source>There are no more directory entries for %1.</source>
        <translation>%1 のためのフォルダーエントリがもうありません。</translation>
    </message>
    <message>
        <source>Error seeking in %1.</source>
        <translation>%1 内のシークでエラーが発生しました。</translation>
    </message>
    <message>
        <source>A hardware error occurred while accessing %1.</source>
        <translation>%1 へのアクセス中にハードウェアエラーが発生しました。</translation>
    </message>
    <message>
        <source>Sharing violation while accessing %1.</source>
        <translation>%1 へのアクセス中に共有違反が発生しました。</translation>
    </message>
    <message>
        <source>Locking violation while accessing %1.</source>
        <translation>%1 へのアクセス中にロック違反が発生しました。</translation>
    </message>
    <message>
        <source>The disk is full while accessing %1.</source>
        <translation>%1 へのアクセス中にディスクがいっぱいになりました。</translation>
    </message>
    <message>
        <source>An attempt was made to access %1 past its end.</source>
        <translation>%1 の終端を越えてアクセスしようとしました。</translation>
    </message>
    <message>
        <source>An unexpected error occurred while accessing %1.</source>
        <translation>%1 へのアクセス中に予期しないエラーが発生しました。</translation>
    </message>
</context>
<context>
    <name>IdentMessage</name>
    <message>
        <source>Can not identify the diameter.</source>
        <translation>直径を特定できません。</translation>
    </message>
    <message>
        <source>Filtering: %d/%d laser lines kept</source>
        <translation>フィルタリング: %d/%d 本のレーザーラインを保持</translation>
    </message>
    <message>
        <source>The positions of the machine are not varied enough.</source>
        <translation>マシンの位置のばらつきが足りません。</translation>
    </message>
    <message>
        <source>First step passed ...</source>
        <translation>最初の段階を通過しました ...</translation>
    </message>
    <message>
        <source>Matrix:<byte value="xd"/>
X=%6.3lf  Y=%6.3lf  Z=%6.3lf  A=%6.3lf  B=%6.3lf  C=%6.3lf<byte value="xd"/>
Sphere center : X=%6.3lf  Y=%6.3lf  Z=%6.3lf<byte value="xd"/>
</source>
        <translation>マトリックス:<byte value="xd"/>
X=%6.3lf  Y=%6.3lf  Z=%6.3lf  A=%6.3lf  B=%6.3lf  C=%6.3lf<byte value="xd"/>
球の中心: X=%6.3lf  Y=%6.3lf  Z=%6.3lf<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Warning: positions are too close</source>
        <translation>警告: 位置が近すぎます</translation>
    </message>
    <message>
        <source>Warning: incorrect diameter</source>
        <translation>警告: 直径が正しくありません</translation>
    </message>
    <message>
        <source>Warning: Not enough data</source>
        <translation>警告: データが不足しています</translation>
    </message>
    <message>
        <source>Regression failed<byte value="xd"/>
</source>
        <translation>回帰に失敗しました<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Camera A</source>
        <translation>カメラ A</translation>
    </message>
    <message>
        <source>Camera B</source>
        <translation>カメラ B</translation>
    </message>
    <message>
        <source>Sphere center deviation: %f %f %f</source>
        <translation>球の中心のずれ: %f %f %f</translation>
    </message>
    <message>
        <source>Inter-camera deflection: %f %f</source>
        <translation>カメラ間のずれ: %f %f</translation>
    </message>
    <message>
        <source>Invalid calibration file</source>
        <translation>キャリブレーションファイルが無効です</translation>
    </message>
</context>
<context>
    <name>QD_ProdDialog</name>
    <message>
        <source>Production functions</source>
        <translation>生産機能</translation>
    </message>
    <message>
        <source>Serial number:</source>
        <translation>シリアル番号:</translation>
    </message>
    <message>
        <source>DPX detection...</source>
        <translation>DPX 検出...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Error: the serial number or the sensor name cannot be used as a file name.</source>
        <translation>エラー: シリアル番号またはセンサー名はファイル名に使用できません。</translation>
    </message>
    <message>
        <source>Warning: the folder %1 already exists.
Do you want to delete it?</source>
        <translation>警告: フォルダー %1 は既に存在します。
削除しますか?</translation>
    </message>
    <message>
        <source>Do you agree with the conclusions (%1 dead pixels)?</source>
        <translation>この結果に同意しますか (欠陥画素 %1 個)?</translation>
    </message>
</context>
<context>
    <name>ScannerString</name>
    <message>
        <source>Error! The sensor type is not recognized. Check your calibration file.</source>
        <translation>エラー: センサーの種類を認識できません。キャリブレーションファイルを確認してください。</translation>
    </message>
    <message>
        <source>Error! You must switch on the sensor to use it.</source>
        <translation>エラー: センサーを使用するには電源を入れてください。</translation>
    </message>
    <message>
        <source>Not available</source>
        <translation>利用できません</translation>
    </message>
    <message>
        <source>Warning! The nominal accuracy of your scanner is guaranteed one year. Like any other metrology device, the scanner must undergo calibration yearly.

The current calibration of your scanner is valid until %s.

Please contact the technical support of your scanner&apos;s maker.</source>
        <translation>警告: スキャナーの公称精度の保証期間は一年です。ほかの計測機器と同様に、スキャナーは毎年キャリブレーションを受ける必要があります。

スキャナーの現在のキャリブレーションの有効期限は %s です。

スキャナーのメーカーのテクニカルサポートにお問い合わせください。</translation>
    </message>
    <message>
        <source>Warning! The nominal accuracy of your scanner is guaranteed one year. Like any other metrology device, the scanner must undergo calibration yearly.

Your scanner&apos;s calibration has ceased being valid since %s.

Please contact the technical support of your scanner&apos;s maker.</source>
        <translation>警告: スキャナーの公称精度の保証期間は一年です。ほかの計測機器と同様に、スキャナーは毎年キャリブレーションを受ける必要があります。

スキャナーのキャリブレーションは %s に有効期限が切れています。

スキャナーのメーカーのテクニカルサポートにお問い合わせください。</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this configuration ?</source>
        <translation>この設定を削除しますか?</translation>
    </message>
    <message>
        <source>Confirm Setting Delete</source>
        <translation>設定の削除の確認</translation>
    </message>
    <message>
        <source>No laser trace found. Adjust the video parameters</source>
        <translation>レーザー線が見つかりません。ビデオパラメーターを調整してください</translation>
    </message>
    <message>
        <source>Details &gt;&gt;&gt;</source>
        <translation>詳細 &gt;&gt;&gt;</translation>
    </message>
    <message>
        <source>Details &lt;&lt;&lt;</source>
        <translation>詳細 &lt;&lt;&lt;</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Laser width: %.1f / %u [S=%.1f]</source>
        <translation>レーザー幅: %.1f / %u [S=%.1f]</translation>
    </message>
</context>
<context>
    <name>ScannerWindows</name>
    <message>
        <source>Model:</source>
        <translation>モデル:</translation>
    </message>
    <message>
        <source>Serial Number:</source>
        <translation>シリアル番号:</translation>
    </message>
    <message>
        <source>Calibration Date:</source>
        <translation>キャリブレーション日:</translation>
    </message>
    <message>
        <source>Firmware:</source>
        <translation>ファームウェア:</translation>
    </message>
    <message>
        <source>API:</source>
        <translation>API:</translation>
    </message>
    <message>
        <source>Software:</source>
        <translation>ソフトウェア:</translation>
    </message>
    <message>
        <source>Board:</source>
        <translation>ボード:</translation>
    </message>
    <message>
        <source>Scanner properties</source>
        <translation>スキャナーのプロパティ</translation>
    </message>
    <message>
        <source>Allow continuous acquisition mode</source>
        <translation>連続取得モードを許可</translation>
    </message>
    <message>
        <source>Switch the LED on</source>
        <translation>LED を点灯</translation>
    </message>
    <message>
        <source>Production</source>
        <translation>生産</translation>
    </message>
    <message>
        <source>ECU FPGA Version:</source>
        <translation>ECU FPGA バージョン:</translation>
    </message>
    <message>
        <source>ECU Firmware Version:</source>
        <translation>ECU ファームウェア:</translation>
    </message>
    <message>
        <source>Sensor FPGA Version:</source>
        <translation>センサー FPGA:</translation>
    </message>
    <message>
        <source>Sensor Firmware Version:</source>
        <translation>センサーファームウェア:</translation>
    </message>
    <message>
        <source>API Version:</source>
        <translation>API バージョン:</translation>
    </message>
    <message>
        <source>Board Version:</source>
        <translation>ボードバージョン:</translation>
    </message>
    <message>
        <source>Temperature:</source>
        <translation>温度:</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>キャリブレーション</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Remind me later</source>
        <translation>後で通知</translation>
    </message>
    <message>
        <source>Scanner error</source>
        <translation>スキャナーエラー</translation>
    </message>
    <message>
        <source>Temperature (°C):</source>
        <translation>温度 (°C):</translation>
    </message>
    <message>
        <source>DPX file selection</source>
        <translation>DPX ファイルの選択</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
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
