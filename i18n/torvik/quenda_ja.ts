<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>TorvikDriver</name>
    <message>
        <source>_point queue full: measured points are being lost</source>
        <translation>ポイントキューが一杯です: 測定ポイントが失われています</translation>
    </message>
    <message>
        <source>_communication error</source>
        <translation>通信エラー</translation>
    </message>
    <message>
        <source>_COM/USB is already open</source>
        <translation>COM/USB は既に開かれています</translation>
    </message>
    <message>
        <source>QuendaArm Console</source>
        <translation>QuendaArm コンソール</translation>
    </message>
    <message>
        <source>Quenda arm: %1</source>
        <translation>Quenda アーム: %1</translation>
    </message>
    <message>
        <source>ENCODER %1</source>
        <translation>エンコーダー %1</translation>
    </message>
    <message>
        <source>_Audio</source>
        <translation>音声</translation>
    </message>
    <message>
        <source>QuendaArm %1</source>
        <translation>QuendaArm %1</translation>
    </message>
    <message>
        <source>_INSTALL A PROBE AND CLICK OK</source>
        <translation>プローブを取り付けて OK をクリックしてください</translation>
    </message>
    <message>
        <source>Quenda Arm not connected (Wi-Fi)</source>
        <translation>Quenda アーム未接続 (Wi-Fi)</translation>
    </message>
    <message>
        <source>Quenda Arm not connected</source>
        <translation>Quenda アーム未接続</translation>
    </message>
    <message>
        <source>_detecting...</source>
        <translation>検出中...</translation>
    </message>
    <message>
        <source>Probe %1  (%2)</source>
        <translation>プローブ %1  (%2)</translation>
    </message>
    <message>
        <source>Tab Files (*.tab)</source>
        <translation>TAB ファイル (*.tab)</translation>
    </message>
    <message>
        <source>_Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>_Limits</source>
        <translation>リミット</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>バージョン情報...</translation>
    </message>
    <message>
        <source>release %1</source>
        <translation>リリース %1</translation>
    </message>
    <message>
        <source>_not loaded</source>
        <translation>未読み込み</translation>
    </message>
    <message>
        <source>TAB _not loaded</source>
        <translation>TAB 未読み込み</translation>
    </message>
</context>
<context>
    <name>TorvikLink</name>
    <message>
        <source>_Autodetect not available on the arm</source>
        <translation>このアームでは自動検出を利用できません</translation>
    </message>
    <message>
        <source>_Autodetect disabled for rest reset</source>
        <translation>休止リセットでは自動検出は無効です</translation>
    </message>
    <message>
        <source>Non posso aprire il file</source>
        <translation>ファイルを開けません</translation>
    </message>
    <message>
        <source>Il file TAB non è corretto</source>
        <translation>TAB ファイルが正しくありません</translation>
    </message>
    <message>
        <source>_The TAB file isn&apos;t compatible</source>
        <translation>TAB ファイルに互換性がありません</translation>
    </message>
    <message>
        <source>_wireless timeout error</source>
        <translation>ワイヤレスのタイムアウトエラー</translation>
    </message>
    <message>
        <source>_error loading mpusbapi.dll (%1)</source>
        <translation>mpusbapi.dll の読み込みエラー (%1)</translation>
    </message>
    <message>
        <source>_no probe</source>
        <translation>プローブなし</translation>
    </message>
    <message>
        <source>_error loading mpusbapi.dll (%1).

 Run the Quenda Arm Install before connecting the arm.</source>
        <translation>mpusbapi.dll の読み込みエラー (%1)。

 アームを接続する前に Quenda Arm のインストールを実行してください。</translation>
    </message>
    <message>
        <source>_WlanConnect failed with error -14</source>
        <translation>WlanConnect がエラー -14 で失敗しました</translation>
    </message>
    <message>
        <source>_TAB file not loaded</source>
        <translation>TAB ファイルが読み込まれていません</translation>
    </message>
    <message>
        <source>_Wireless settings ( &gt; 2 ) not available in the version</source>
        <translation>ワイヤレス設定 ( &gt; 2 ) はこのバージョンでは利用できません</translation>
    </message>
    <message>
        <source>_Bluetooth parameters ( &gt; 0 ) not available in the version</source>
        <translation>Bluetooth パラメーター ( &gt; 0 ) はこのバージョンでは利用できません</translation>
    </message>
    <message>
        <source>_Wi-Fi parameters ( &gt; 1 ) not available in the version</source>
        <translation>Wi-Fi パラメーター ( &gt; 1 ) はこのバージョンでは利用できません</translation>
    </message>
</context>
<context>
    <name>TorvikText</name>
    <message>
        <source>Contact the retailer to ask for a TAB file of the current layout.</source>
        <translation>現在の形式の TAB ファイルを販売店にご依頼ください。</translation>
    </message>
    <message>
        <source>The TAB file has an old layout: it is loaded, but not every setting of this driver is in it.</source>
        <translation>TAB ファイルの形式が古いため、読み込みましたが、このドライバーの設定がすべては含まれていません。</translation>
    </message>
    <message>
        <source>not available.</source>
        <translation>は利用できません。</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>電圧</translation>
    </message>
    <message>
        <source>Audio alarm</source>
        <translation>音声アラーム</translation>
    </message>
    <message>
        <source>Quenda Arm: Probes management</source>
        <translation>Quenda アーム: プローブ管理</translation>
    </message>
    <message>
        <source>Probe management not available</source>
        <translation>プローブ管理は利用できません</translation>
    </message>
    <message>
        <source>Joint limits</source>
        <translation>関節リミット</translation>
    </message>
    <message>
        <source>Power-supply connected</source>
        <translation>電源接続</translation>
    </message>
    <message>
        <source>About QuendaArm DLL...</source>
        <translation>QuendaArm DLL のバージョン情報...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>QuendaArm - Reset dialog</source>
        <translation>QuendaArm - リセット</translation>
    </message>
    <message>
        <source>Approach</source>
        <translation>アプローチ</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>ATTENTION!
TAB file successive to DLL version;
Contact the retailer to ask for the updating.</source>
        <translation>注意!
TAB ファイルが DLL のバージョンより新しいです。
更新については販売店にお問い合わせください。</translation>
    </message>
    <message>
        <source>TAB file is not valid.</source>
        <translation>TAB ファイルが無効です。</translation>
    </message>
    <message>
        <source>arm not found.</source>
        <translation>アームが見つかりません。</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>バッテリー</translation>
    </message>
    <message>
        <source>charge</source>
        <translation>充電</translation>
    </message>
    <message>
        <source>remaining</source>
        <translation>残り</translation>
    </message>
    <message>
        <source>not available</source>
        <translation>利用不可</translation>
    </message>
    <message>
        <source>Factory calibration</source>
        <translation>工場キャリブレーション</translation>
    </message>
    <message>
        <source>is not the calibration of arm</source>
        <translation>はアームのキャリブレーションではありません</translation>
    </message>
    <message>
        <source>Temperature compensation</source>
        <translation>温度補正</translation>
    </message>
    <message>
        <source>Waiting...</source>
        <translation>待機中...</translation>
    </message>
    <message>
        <source>Probe index not correct.

The value is set to factory calibration</source>
        <translation>プローブのインデックスが正しくありません。

値を工場キャリブレーションに設定します</translation>
    </message>
    <message>
        <source>Update the file to current version?</source>
        <translation>ファイルを現在のバージョンに更新しますか?</translation>
    </message>
    <message>
        <source>WARNING:
TAB file previous to DLL version.</source>
        <translation>警告:
TAB ファイルが DLL のバージョンより古いです。</translation>
    </message>
    <message>
        <source>Quenda Arm WIZARD: Reference mark dialog</source>
        <translation>Quenda Arm WIZARD: リファレンスマーク</translation>
    </message>
    <message>
        <source>Joint</source>
        <translation>関節</translation>
    </message>
    <message>
        <source>About QuendaArm WIZARD...</source>
        <translation>QuendaArm WIZARD のバージョン情報...</translation>
    </message>
    <message>
        <source>Arm point acquisition</source>
        <translation>アームのポイント取得</translation>
    </message>
    <message>
        <source>Arm ball bar acquisition</source>
        <translation>アームのボールバー取得</translation>
    </message>
    <message>
        <source>Probes management</source>
        <translation>プローブ管理</translation>
    </message>
    <message>
        <source>Arm must be reset with mark dialog!</source>
        <translation>アームをリファレンスマークでリセットしてください!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>次へ</translation>
    </message>
    <message>
        <source>Bar Length</source>
        <translation>バー長</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Choose the parameters TAB file.</source>
        <translation>パラメーターの TAB ファイルを選択してください。</translation>
    </message>
    <message>
        <source>TAB file is not correct.</source>
        <translation>TAB ファイルが正しくありません。</translation>
    </message>
    <message>
        <source>The arm has not been found.</source>
        <translation>アームが見つかりませんでした。</translation>
    </message>
    <message>
        <source>ERROR n°</source>
        <translation>エラー番号</translation>
    </message>
    <message>
        <source>Reset with reference mark cancelled</source>
        <translation>リファレンスマークによるリセットを取り消しました</translation>
    </message>
    <message>
        <source>Arm connect</source>
        <translation>アーム接続</translation>
    </message>
    <message>
        <source>Arm disconnect</source>
        <translation>アーム切断</translation>
    </message>
    <message>
        <source>Execute the reset procedure for the arm:
</source>
        <translation>アームのリセット手順を実行してください:
</translation>
    </message>
    <message>
        <source>Communication error.</source>
        <translation>通信エラー。</translation>
    </message>
    <message>
        <source>Code version: </source>
        <translation>コードバージョン: </translation>
    </message>
    <message>
        <source>Select the correct stylus</source>
        <translation>正しいスタイラスを選択してください</translation>
    </message>
    <message>
        <source>The name of the two TAB files is the same.</source>
        <translation>二つの TAB ファイルの名前が同じです。</translation>
    </message>
    <message>
        <source>Stylus calibration procedure</source>
        <translation>スタイラスのキャリブレーション手順</translation>
    </message>
    <message>
        <source>New TAB file written.
 Use TAB-&gt;Change menu to load it.</source>
        <translation>新しい TAB ファイルを書き込みました。
 TAB-&gt;変更 メニューで読み込んでください。</translation>
    </message>
    <message>
        <source>Change probe length</source>
        <translation>プローブ長の変更</translation>
    </message>
    <message>
        <source>Acquisition point</source>
        <translation>取得ポイント</translation>
    </message>
    <message>
        <source>Acquisition</source>
        <translation>取得</translation>
    </message>
    <message>
        <source>Points not acquired</source>
        <translation>ポイント未取得</translation>
    </message>
    <message>
        <source>Acquire zone</source>
        <translation>ゾーンを取得</translation>
    </message>
    <message>
        <source>points</source>
        <translation>ポイント</translation>
    </message>
    <message>
        <source>PLANE type</source>
        <translation>平面タイプ</translation>
    </message>
    <message>
        <source>POINT type</source>
        <translation>点タイプ</translation>
    </message>
    <message>
        <source>BAR type</source>
        <translation>バータイプ</translation>
    </message>
    <message>
        <source>COORD type</source>
        <translation>座標タイプ</translation>
    </message>
    <message>
        <source>RENI type</source>
        <translation>RENI タイプ</translation>
    </message>
    <message>
        <source>FORK type</source>
        <translation>フォークタイプ</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距離</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Detected</source>
        <translation>検出済み</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>変更</translation>
    </message>
    <message>
        <source>Probe diameter</source>
        <translation>プローブ直径</translation>
    </message>
    <message>
        <source>Compute</source>
        <translation>計算</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Measured sphere diameter</source>
        <translation>測定した球の直径</translation>
    </message>
    <message>
        <source>Memorize Reset </source>
        <translation>リセットを記憶 </translation>
    </message>
    <message>
        <source>Use two-button probe</source>
        <translation>ボタンが二つのプローブを使用</translation>
    </message>
    <message>
        <source>New probe name</source>
        <translation>新しいプローブ名</translation>
    </message>
    <message>
        <source>Probes buffer full</source>
        <translation>プローブバッファが一杯です</translation>
    </message>
    <message>
        <source>Impossible to modify factory tool</source>
        <translation>工場出荷のツールは変更できません</translation>
    </message>
    <message>
        <source>Acquire</source>
        <translation>取得</translation>
    </message>
    <message>
        <source>The function deletes the selected tool.
Confirm the operation?</source>
        <translation>選択したツールを削除します。
操作を確定しますか?</translation>
    </message>
    <message>
        <source>Probe not calibrated.

Cancel the calibration?</source>
        <translation>プローブはキャリブレーションされていません。

キャリブレーションを取り消しますか?</translation>
    </message>
    <message>
        <source>Insert &apos;Mode&apos; option</source>
        <translation>「モード」オプションを入力してください</translation>
    </message>
    <message>
        <source>The probe is in calibration.

Exit from operation?</source>
        <translation>プローブはキャリブレーション中です。

操作を終了しますか?</translation>
    </message>
    <message>
        <source>The probe can be calibrated by scanner software</source>
        <translation>プローブはスキャナーのソフトウェアでキャリブレーションできます</translation>
    </message>
    <message>
        <source>Report:</source>
        <translation>レポート:</translation>
    </message>
    <message>
        <source>(0 mm if point calibration)</source>
        <translation>(点キャリブレーションの場合は 0 mm)</translation>
    </message>
    <message>
        <source>Error in TAB file saving. Check:

- the read-only flag of the file
- the user account permission</source>
        <translation>TAB ファイルの保存エラーです。次を確認してください:

- ファイルの読み取り専用属性
- ユーザーアカウントの権限</translation>
    </message>
    <message>
        <source>Sigma</source>
        <translation>シグマ</translation>
    </message>
    <message>
        <source>Save the probe without calibration?</source>
        <translation>キャリブレーションせずにプローブを保存しますか?</translation>
    </message>
    <message>
        <source>Probe</source>
        <translation>プローブ</translation>
    </message>
    <message>
        <source>Additional scanner axis</source>
        <translation>スキャナーの追加軸</translation>
    </message>
    <message>
        <source>at least</source>
        <translation>最低</translation>
    </message>
    <message>
        <source>Hard-probe</source>
        <translation>固定プローブ</translation>
    </message>
    <message>
        <source>Reference plane</source>
        <translation>基準平面</translation>
    </message>
    <message>
        <source>Rest position re-calibration</source>
        <translation>休止位置の再キャリブレーション</translation>
    </message>
    <message>
        <source>New stylus length</source>
        <translation>新しいスタイラス長</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Original file</source>
        <translation>元のファイル</translation>
    </message>
    <message>
        <source>Modified file</source>
        <translation>変更したファイル</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>接続</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>RESET</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Rest</source>
        <translation>休止</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>マーク</translation>
    </message>
    <message>
        <source>Communication</source>
        <translation>通信</translation>
    </message>
    <message>
        <source>COM selection</source>
        <translation>COM の選択</translation>
    </message>
    <message>
        <source>Detect</source>
        <translation>検出</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>ポート</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>デバイス</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>有効</translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>モデム</translation>
    </message>
    <message>
        <source>QuendaArm devices</source>
        <translation>QuendaArm デバイス</translation>
    </message>
    <message>
        <source>Quenda Arm DLL: Reference mark dialog</source>
        <translation>Quenda Arm DLL: リファレンスマーク</translation>
    </message>
    <message>
        <source>Execute the reference mark procedure for the arm.</source>
        <translation>アームのリファレンスマーク手順を実行してください。</translation>
    </message>
    <message>
        <source>Insert the ambient temperature</source>
        <translation>周囲温度を入力してください</translation>
    </message>
    <message>
        <source>QuendaArm.dll: Reference dialog</source>
        <translation>QuendaArm.dll: 基準</translation>
    </message>
    <message>
        <source>MEASURE THE POINT</source>
        <translation>ポイントを測定</translation>
    </message>
    <message>
        <source>Rotating table reference</source>
        <translation>回転テーブルの基準</translation>
    </message>
    <message>
        <source>TAB</source>
        <translation>TAB</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>接続</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>ツール</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>変更</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>Reference</source>
        <translation>基準</translation>
    </message>
    <message>
        <source>Cancel reference</source>
        <translation>基準を取り消す</translation>
    </message>
    <message>
        <source>TAB info</source>
        <translation>TAB 情報</translation>
    </message>
    <message>
        <source>Manual stylus length</source>
        <translation>手動スタイラス長</translation>
    </message>
    <message>
        <source>New TAB</source>
        <translation>新しい TAB</translation>
    </message>
    <message>
        <source>M4 stylus</source>
        <translation>M4 スタイラス</translation>
    </message>
    <message>
        <source>M8 stylus</source>
        <translation>M8 スタイラス</translation>
    </message>
    <message>
        <source>New stylus length ( L )</source>
        <translation>新しいスタイラス長 ( L )</translation>
    </message>
    <message>
        <source>Report preview</source>
        <translation>レポートのプレビュー</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>パラメーター</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>値</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>バージョン</translation>
    </message>
    <message>
        <source>Joints</source>
        <translation>関節</translation>
    </message>
    <message>
        <source>Reset type</source>
        <translation>リセットの種類</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>ダイアログ</translation>
    </message>
    <message>
        <source>Button 3</source>
        <translation>ボタン 3</translation>
    </message>
    <message>
        <source>Triggered probe</source>
        <translation>タッチトリガープローブ</translation>
    </message>
    <message>
        <source>Scanner trigger</source>
        <translation>スキャナートリガー</translation>
    </message>
    <message>
        <source>ROTATING TABLE</source>
        <translation>回転テーブル</translation>
    </message>
    <message>
        <source>Virtual kinematic</source>
        <translation>仮想キネマティクス</translation>
    </message>
    <message>
        <source>Mark reset memory</source>
        <translation>マークリセットの記憶</translation>
    </message>
    <message>
        <source>Power supply test</source>
        <translation>電源テスト</translation>
    </message>
    <message>
        <source>ECU</source>
        <translation>ECU</translation>
    </message>
    <message>
        <source>Rotating table</source>
        <translation>回転テーブル</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>キャリブレーション</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Help topics</source>
        <translation>ヘルプ トピック</translation>
    </message>
    <message>
        <source>Open Calibration folder</source>
        <translation>キャリブレーションフォルダーを開く</translation>
    </message>
    <message>
        <source>Arm info</source>
        <translation>アーム情報</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>シリアル番号</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>ファームウェア</translation>
    </message>
    <message>
        <source>Base</source>
        <translation>ベース</translation>
    </message>
    <message>
        <source>Segment 1</source>
        <translation>セグメント 1</translation>
    </message>
    <message>
        <source>Segment 2</source>
        <translation>セグメント 2</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>基板</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>温度</translation>
    </message>
    <message>
        <source>Power supply</source>
        <translation>電源</translation>
    </message>
</context>
<context>
    <name>TorvikWizard</name>
    <message>
        <source>LIMITS</source>
        <translation>リミット</translation>
    </message>
    <message>
        <source>_COMMUNICATION ERROR</source>
        <translation>通信エラー</translation>
    </message>
    <message>
        <source>Rep Files (*.rep)</source>
        <translation>REP ファイル (*.rep)</translation>
    </message>
    <message>
        <source>Error on saving REP file</source>
        <translation>REP ファイルの保存エラー</translation>
    </message>
    <message>
        <source>Reset connections</source>
        <translation>接続をリセット</translation>
    </message>
    <message>
        <source>&gt; Connecting to Wi-Fi</source>
        <translation>&gt; Wi-Fi に接続中</translation>
    </message>
    <message>
        <source>&gt; Connecting to Wi-Fi: attempt %1/%2</source>
        <translation>&gt; Wi-Fi に接続中: 試行 %1/%2</translation>
    </message>
    <message>
        <source>Stylus length...</source>
        <translation>スタイラス長...</translation>
    </message>
    <message>
        <source>Stylus calibration...</source>
        <translation>スタイラスのキャリブレーション...</translation>
    </message>
    <message>
        <source>REP file...</source>
        <translation>REP ファイル...</translation>
    </message>
    <message>
        <source>Encoder / Angle</source>
        <translation>エンコーダー / 角度</translation>
    </message>
    <message>
        <source>Probe:</source>
        <translation>プローブ:</translation>
    </message>
    <message>
        <source>Probe detection:</source>
        <translation>プローブ検出:</translation>
    </message>
    <message>
        <source>Bus:</source>
        <translation>バス:</translation>
    </message>
    <message>
        <source>trigger</source>
        <translation>トリガー</translation>
    </message>
    <message>
        <source>input</source>
        <translation>入力</translation>
    </message>
    <message>
        <source>no probe</source>
        <translation>プローブなし</translation>
    </message>
    <message>
        <source>triggered</source>
        <translation>タッチトリガー</translation>
    </message>
    <message>
        <source>scanner</source>
        <translation>スキャナー</translation>
    </message>
    <message>
        <source>probe</source>
        <translation>プローブ</translation>
    </message>
    <message>
        <source>temp</source>
        <translation>温度</translation>
    </message>
    <message>
        <source>battery</source>
        <translation>バッテリー</translation>
    </message>
    <message>
        <source>tracker</source>
        <translation>トラッカー</translation>
    </message>
    <message>
        <source>AUTODETECT</source>
        <translation>自動検出</translation>
    </message>
    <message>
        <source>_detecting</source>
        <translation>検出中</translation>
    </message>
    <message>
        <source>Tab Files (*.tab)</source>
        <translation>TAB ファイル (*.tab)</translation>
    </message>
    <message>
        <source>_error in TAB file saving</source>
        <translation>TAB ファイルの保存エラー</translation>
    </message>
    <message>
        <source>REP Files (*.rep)</source>
        <translation>REP ファイル (*.rep)</translation>
    </message>
    <message>
        <source>_no probe</source>
        <translation>プローブなし</translation>
    </message>
    <message>
        <source>error (%1)</source>
        <translation>エラー (%1)</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>トリガー</translation>
    </message>
    <message>
        <source>Scanner</source>
        <translation>スキャナー</translation>
    </message>
    <message>
        <source>Scanner (%1)</source>
        <translation>スキャナー (%1)</translation>
    </message>
    <message>
        <source>_File REP management</source>
        <translation>REP ファイル管理</translation>
    </message>
    <message>
        <source>_Open REP</source>
        <translation>REP を開く</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>プレビュー...</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>印刷...</translation>
    </message>
    <message>
        <source>PDF...</source>
        <translation>PDF...</translation>
    </message>
    <message>
        <source>PDF Files (*.pdf)</source>
        <translation>PDF ファイル (*.pdf)</translation>
    </message>
    <message>
        <source>_INSTALL A PROBE AND CLICK OK</source>
        <translation>プローブを取り付けて OK をクリックしてください</translation>
    </message>
    <message>
        <source>_detecting...</source>
        <translation>検出中...</translation>
    </message>
    <message>
        <source>Probe %1  (%2)</source>
        <translation>プローブ %1  (%2)</translation>
    </message>
    <message>
        <source>Select the profile...</source>
        <translation>プロファイルを選択...</translation>
    </message>
    <message>
        <source>Errore in Salva TAB</source>
        <translation>TAB の保存エラー</translation>
    </message>
    <message>
        <source>_Error in Battery log</source>
        <translation>バッテリーログのエラー</translation>
    </message>
    <message>
        <source>_Battery log enabled delay %1sec</source>
        <translation>バッテリーログ有効、間隔 %1 秒</translation>
    </message>
    <message>
        <source>_Error in Full report log</source>
        <translation>完全レポートログのエラー</translation>
    </message>
    <message>
        <source>_insert a description for the tool name</source>
        <translation>ツール名に説明を入力してください</translation>
    </message>
    <message>
        <source>_the probe cannot be calibrated with this TAB record</source>
        <translation>この TAB レコードではプローブをキャリブレーションできません</translation>
    </message>
    <message>
        <source>_Filtering (pass 1)...</source>
        <translation>フィルタリング (パス 1)...</translation>
    </message>
    <message>
        <source>_Filtering (pass 2)...</source>
        <translation>フィルタリング (パス 2)...</translation>
    </message>
    <message>
        <source>_error opening rep file</source>
        <translation>REP ファイルを開く際のエラー</translation>
    </message>
    <message>
        <source>_rep version not compatible</source>
        <translation>REP バージョンに互換性がありません</translation>
    </message>
    <message>
        <source>_rep sequence not compatible</source>
        <translation>REP シーケンスに互換性がありません</translation>
    </message>
    <message>
        <source>_rep file format not compatible</source>
        <translation>REP ファイルの形式に互換性がありません</translation>
    </message>
    <message>
        <source>_not defined</source>
        <translation>未定義</translation>
    </message>
    <message>
        <source>_points buffer full (%1 pts)</source>
        <translation>ポイントバッファが一杯です (%1 点)</translation>
    </message>
    <message>
        <source>Wireless</source>
        <translation>ワイヤレス</translation>
    </message>
    <message>
        <source>Autodetect</source>
        <translation>自動検出</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>標準</translation>
    </message>
</context>
</TS>
