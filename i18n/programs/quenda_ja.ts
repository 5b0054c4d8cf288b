<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>ArmToTrackerTransform</name>
    <message>
        <source>The numbers of tracker points (%d) and arm points (%d) do not match.</source>
        <translation>トラッカーの点の数 (%d) とアームの点の数 (%d) が一致しません。</translation>
    </message>
    <message>
        <source>Not enough tracker points. Only %d were found while at least %d are needed.</source>
        <translation>トラッカーの点が足りません。見つかったのは %d 点のみで、少なくとも %d 点必要です。</translation>
    </message>
    <message>
        <source>Too many tracker points. %d were found while no more than %d are needed.</source>
        <translation>トラッカーの点が多すぎます。%d 点見つかりましたが、必要なのは %d 点以下です。</translation>
    </message>
    <message>
        <source>Not enough arm points. Only %d were found while at least %d are needed.</source>
        <translation>アームの点が足りません。見つかったのは %d 点のみで、少なくとも %d 点必要です。</translation>
    </message>
    <message>
        <source>Too many arm points. %d were found while no more than %d are needed.</source>
        <translation>アームの点が多すぎます。%d 点見つかりましたが、必要なのは %d 点以下です。</translation>
    </message>
    <message>
        <source>The probed points do not match with the tracked points.</source>
        <translation>プローブで測定した点がトラッカーの点と一致しません。</translation>
    </message>
    <message>
        <source>At least two couples of SMRs have approximately the same distance.</source>
        <translation>少なくとも二組の SMR の距離がほぼ同じです。</translation>
    </message>
    <message>
        <source>Computation failed. Some points may not have been measured correctly.</source>
        <translation>計算に失敗しました。一部の点が正しく測定されていない可能性があります。</translation>
    </message>
    <message>
        <source>Computation succeeded. Best SMRs are {%d,%d,%d} with average deviation of %.3f mm.</source>
        <translation>計算に成功しました。最適な SMR は {%d,%d,%d}、平均偏差は %.3f mm です。</translation>
    </message>
</context>
<context>
    <name>BriselEcu</name>
    <message>
        <source>Cannot connect to Brisel!</source>
        <translation>Brisel に接続できません!</translation>
    </message>
</context>
<context>
    <name>CBriselVideoSetupDialog</name>
    <message>
        <source>Threshold A:</source>
        <translation>しきい値 A:</translation>
    </message>
    <message>
        <source>Threshold B:</source>
        <translation>しきい値 B:</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>連動</translation>
    </message>
    <message>
        <source>Cameras</source>
        <translation>カメラ</translation>
    </message>
</context>
<context>
    <name>CCorvelPropertiesDialog</name>
    <message>
        <source>Scanner properties</source>
        <translation>スキャナーのプロパティ</translation>
    </message>
</context>
<context>
    <name>CFictorPropertiesDialog</name>
    <message>
        <source>Scanner properties</source>
        <translation>ｽｷｬﾅ ﾌﾟﾛﾊﾟﾃｨｰ</translation>
    </message>
    <message>
        <source> Properties </source>
        <translation> ﾌﾟﾛﾊﾟﾃｨｰ </translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>ﾓﾃﾞﾙ:</translation>
    </message>
    <message>
        <source>Serial Number:</source>
        <translation>ｼﾘｱﾙ番号:</translation>
    </message>
</context>
<context>
    <name>CHDRDlg</name>
    <message>
        <source>High Dynamic Range</source>
        <translation>ハイダイナミックレンジ (HDR)</translation>
    </message>
    <message>
        <source>Mode :</source>
        <translation>モード:</translation>
    </message>
    <message>
        <source>Exposure time (register - µs):</source>
        <translation>露光時間 (レジスタ - µs):</translation>
    </message>
    <message>
        <source>Slopes :</source>
        <translation>スロープ数:</translation>
    </message>
    <message>
        <source>KneePoint 1 (&lt; KneePoint2)</source>
        <translation>ニーポイント 1 (&lt; ニーポイント 2)</translation>
    </message>
    <message>
        <source>KneePoint 2 (&lt; ExposureTime)</source>
        <translation>ニーポイント 2 (&lt; 露光時間)</translation>
    </message>
    <message>
        <source>Vlow2 (&lt; Vlow3)</source>
        <translation>Vlow2 (&lt; Vlow3)</translation>
    </message>
    <message>
        <source>Vlow3 (&gt; Vlow2)</source>
        <translation>Vlow3 (&gt; Vlow2)</translation>
    </message>
    <message>
        <source>Set HDR Raw value</source>
        <translation>HDR 生値を設定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>内部</translation>
    </message>
    <message>
        <source>External</source>
        <translation>外部</translation>
    </message>
</context>
<context>
    <name>CHarlenConfigDlg</name>
    <message>
        <source>Below is the list of the detected network interfaces:</source>
        <translation>検出されたネットワーク インターフェイスの一覧:</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Backup:</source>
        <translation>バックアップ:</translation>
    </message>
    <message>
        <source>Apply recommended settings</source>
        <translation>推奨設定を適用</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Registry file (*.reg)</source>
        <translation>レジストリ ファイル (*.reg)</translation>
    </message>
</context>
<context>
    <name>CQDBXSApp</name>
    <message>
        <source>The sensor does not match the calibration file! Please check the calibration file.</source>
        <translation>センサーがキャリブレーションファイルと一致しません。キャリブレーションファイルを確認してください。</translation>
    </message>
    <message>
        <source>Error! The scanner is not properly connected to the controller. Please turn off the controller and check the scanner connection before running the software again.</source>
        <translation>エラー: スキャナーがコントローラーに正しく接続されていません。コントローラーの電源を切り、スキャナーの接続を確認してからソフトウェアを再起動してください。</translation>
    </message>
    <message>
        <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
        <translation>E.C.U から応答がありません
現在の処理は終了しました。

E.C.U の状態を確認してから OK を押して続行してください</translation>
    </message>
    <message>
        <source>Can not connect the ECU.
Check the connection and click on Retry.</source>
        <translation>ECU に接続できません。
接続を確認して [再試行] をクリックしてください。</translation>
    </message>
    <message>
        <source>Brisel properties</source>
        <translation>Brisel のプロパティ</translation>
    </message>
</context>
<context>
    <name>CQDCorvelApp</name>
    <message>
        <source>QDNDIShared.dll is not valid!</source>
        <translation>QDNDIShared.dll が無効です。</translation>
    </message>
</context>
<context>
    <name>CQDHarlenApp</name>
    <message>
        <source>QDNDIShared.dll is not valid!</source>
        <translation>QDNDIShared.dll が無効です。</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>メッセージ</translation>
    </message>
    <message>
        <source>No response from the Scanner
The current process has been closed.

Verify the state of the scanner then press OK to continue</source>
        <translation>スキャナーから応答がありません
現在の処理は終了しました。

スキャナーの状態を確認してから OK を押して続行してください</translation>
    </message>
    <message>
        <source>Can not connect the scanner.
Check the connection and click on Retry.</source>
        <translation>スキャナーに接続できません。
接続を確認して [再試行] をクリックしてください。</translation>
    </message>
</context>
<context>
    <name>CQDPXIIApp</name>
    <message>
        <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
        <translation>E.C.U から応答がありません
現在の処理は終了しました。

E.C.U の状態を確認してから OK を押して続行してください</translation>
    </message>
    <message>
        <source>Can not connect the ECU.
Check the connection and click on Retry.</source>
        <translation>ECU に接続できません。
接続を確認して [再試行] をクリックしてください。</translation>
    </message>
    <message>
        <source>PellixII properties</source>
        <translation>PellixII のプロパティ</translation>
    </message>
    <message>
        <source>QDNDIShared.dll is not valid!</source>
        <translation>QDNDIShared.dll が無効です!</translation>
    </message>
    <message>
        <source>The sensor does not match the calibration file! Please check the calibration file.</source>
        <translation>センサーがキャリブレーションファイルと一致しません! キャリブレーションファイルを確認してください。</translation>
    </message>
    <message>
        <source>Error! The scanner is not properly connected to the controller. Please turn off the controller and check the scanner connection before running the software again.</source>
        <translation>エラー: スキャナーがコントローラーに正しく接続されていません。コントローラーの電源を切り、スキャナーの接続を確認してからソフトウェアを再起動してください。</translation>
    </message>
    <message>
        <source>Cannot connect to PellixII!</source>
        <translation>PellixII に接続できません!</translation>
    </message>
</context>
<context>
    <name>CQDPXSApp</name>
    <message>
        <source>Can not connect the ECU.
Check the connection and press Retry.</source>
        <translation>ECU に接続できません。
接続を確認して [再試行] を押してください。</translation>
    </message>
    <message>
        <source>Error! A newer version of the E.C.U. firmware (at least %04d) than the one you have (%04d) is needed.</source>
        <translation>エラー: より新しい E.C.U. ファームウェア (%04d 以上) が必要です (現在のバージョン: %04d)。</translation>
    </message>
    <message>
        <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
        <translation>E.C.U から応答がありません
現在の処理は終了しました。

E.C.U の状態を確認してから OK を押して続行してください</translation>
    </message>
    <message>
        <source>More than one E.C.U release  found in directory :
%hs
</source>
        <translation>フォルダーに複数の E.C.U リリースが見つかりました:
%hs
</translation>
    </message>
    <message>
        <source>Warning! It is recommended to have your scanner recalibrated every year for optimal digitization results.</source>
        <translation>警告: 最適なデジタイズ結果を得るため、スキャナーを毎年再キャリブレーションすることをお勧めします。</translation>
    </message>
</context>
<context>
    <name>CQD_CmdDriver</name>
    <message>
        <source>Can not connect the ECU.
Check the connection and press Retry.</source>
        <translation>ECU に接続できません。
接続を確認して [再試行] を押してください。</translation>
    </message>
    <message>
        <source>Driver %hs is already installed.
Do you want to re-install it?</source>
        <translation>ドライバー %hs は既にインストールされています。
再インストールしますか?</translation>
    </message>
    <message>
        <source>Driver directory not defined for machine %hs</source>
        <translation>マシン %hs のドライバーフォルダーが定義されていません</translation>
    </message>
    <message>
        <source>The driver directory &quot;%hs&quot; is not a folder name.</source>
        <translation>ドライバーフォルダー「%hs」はフォルダー名ではありません。</translation>
    </message>
    <message>
        <source>Unable to find the driver in directory :
%hs\%hs
</source>
        <translation>フォルダーにドライバーが見つかりません:
%hs\%hs
</translation>
    </message>
    <message>
        <source>More than one driver found in directory :
%hs\%hs
</source>
        <translation>フォルダーに複数のドライバーが見つかりました:
%hs\%hs
</translation>
    </message>
    <message>
        <source>Unable to find the file parameters for the driver in directory :
%hs\%hs
</source>
        <translation>フォルダーにドライバーのパラメーターファイルが見つかりません:
%hs\%hs
</translation>
    </message>
    <message>
        <source>The machine record names an axis channel beyond 0 to 7.</source>
        <translation>マシンレコードに 0～7 の範囲外の軸チャンネルが指定されています。</translation>
    </message>
    <message>
        <source>Error during the installation procedure</source>
        <translation>インストール中にエラーが発生しました</translation>
    </message>
</context>
<context>
    <name>CQD_DialogArmProperties</name>
    <message>
        <source>Quenda Arm properties...</source>
        <translation>Quenda アームのプロパティ...</translation>
    </message>
    <message>
        <source> Calibration file </source>
        <translation> キャリブレーションファイル </translation>
    </message>
    <message>
        <source>Use three-button Torvik arm</source>
        <translation>三ボタンの Torvik アームを使用</translation>
    </message>
    <message>
        <source>Long pressure (when the arm is not used for measuring) starts:</source>
        <translation>長押し (アームで測定していないとき) で開始する機能:</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Mouse control</source>
        <translation>マウス操作</translation>
    </message>
    <message>
        <source>Tab/Enter keys emulation</source>
        <translation>Tab/Enter キーのエミュレーション</translation>
    </message>
    <message>
        <source>Communication port (&quot;USB&quot; for Vantor and most Torvik arms; &quot;COM1&quot; to &quot;COM8&quot; for Serial Torvik arms):</source>
        <translation>通信ポート (Vantor とほとんどの Torvik アームは「USB」、シリアル Torvik アームは「COM1」～「COM8」):</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>QuendaArm calibration files (*.tab)</source>
        <translation>QuendaArm キャリブレーションファイル (*.tab)</translation>
    </message>
</context>
<context>
    <name>CQD_DialogPellixProperties</name>
    <message>
        <source>Available</source>
        <translation>使用可能</translation>
    </message>
    <message>
        <source>%s is not a valid number</source>
        <translation>%s は有効な数値ではありません</translation>
    </message>
    <message>
        <source>Scanner properties</source>
        <translation>スキャナーのプロパティ</translation>
    </message>
    <message>
        <source> Properties </source>
        <translation> プロパティ </translation>
    </message>
    <message>
        <source>Model :</source>
        <translation>モデル:</translation>
    </message>
    <message>
        <source>Serial number :</source>
        <translation>シリアル番号:</translation>
    </message>
    <message>
        <source>Calibration date :</source>
        <translation>キャリブレーション日:</translation>
    </message>
    <message>
        <source>ECU firmware version (Pecut) :</source>
        <translation>ECU ファームウェア (Pecut):</translation>
    </message>
    <message>
        <source>ECU firmware version (Pellix.bit) :</source>
        <translation>ECU ファームウェア (Pellix.bit):</translation>
    </message>
    <message>
        <source>Scanner firmware version :</source>
        <translation>スキャナーファームウェア:</translation>
    </message>
    <message>
        <source>w parameter :</source>
        <translation>w パラメーター:</translation>
    </message>
    <message>
        <source> Parameters </source>
        <translation> パラメーター </translation>
    </message>
    <message>
        <source>Display halo (working distance)</source>
        <translation>ハローを表示 (作業距離)</translation>
    </message>
    <message>
        <source>Allow automatic video settings</source>
        <translation>自動ビデオ設定を許可</translation>
    </message>
    <message>
        <source>Delta :</source>
        <translation>デルタ:</translation>
    </message>
    <message>
        <source>Allow continuous acquisition mode</source>
        <translation>連続取得モードを許可</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Production</source>
        <translation>生産</translation>
    </message>
</context>
<context>
    <name>CQD_DialogProperties</name>
    <message>
        <source>Simulation arm parameters</source>
        <translation>シミュレーション アームのパラメーター</translation>
    </message>
    <message>
        <source>Trigger duration (µs)</source>
        <translation>トリガー時間 (µs)</translation>
    </message>
    <message>
        <source>Delay between lines (ms)</source>
        <translation>ライン間の遅延 (ms)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>CQD_DialogSimulArm</name>
    <message>
        <source>Simulation Arm Buttons</source>
        <translation>シミュレーション アームのボタン</translation>
    </message>
</context>
<context>
    <name>CQD_DialogUnitProgress</name>
    <message>
        <source>Load Machine Driver</source>
        <translation>マシンドライバーの読み込み</translation>
    </message>
    <message>
        <source>Initializing the machine, please wait...</source>
        <translation>マシンを初期化しています。お待ちください...</translation>
    </message>
    <message>
        <source>Loading E.C.U update</source>
        <translation>E.C.U 更新の読み込み</translation>
    </message>
    <message>
        <source>Updating E.C.U, please wait...</source>
        <translation>E.C.U を更新しています。お待ちください...</translation>
    </message>
</context>
<context>
    <name>CQD_PxsProdDialog</name>
    <message>
        <source>Continuous video mode</source>
        <translation>連続ビデオモード</translation>
    </message>
    <message>
        <source>Get an image</source>
        <translation>画像を取得</translation>
    </message>
    <message>
        <source>Get the ECU Trace file</source>
        <translation>ECU の Trace ファイルを取得</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>モデル:</translation>
    </message>
    <message>
        <source>Error: the scanner&apos;s firmware does not have the &quot;dead pixel correction&quot; feature</source>
        <translation>エラー: スキャナーのファームウェアに「欠陥画素補正」機能がありません</translation>
    </message>
    <message>
        <source>Error: the serial number cannot be used as a file name.</source>
        <translation>エラー: シリアル番号はファイル名に使用できません。</translation>
    </message>
    <message>
        <source>Error: the unit takes at most %1 dead pixels; the list was not sent.</source>
        <translation>エラー: ユニットが受け付ける欠陥画素は最大 %1 個です。リストは送信されませんでした。</translation>
    </message>
</context>
<context>
    <name>CorvelEcu</name>
    <message>
        <source>Corvel 1st dead pixel write error!</source>
        <translation>Corvel の欠陥画素の 1 回目の書き込みエラー!</translation>
    </message>
    <message>
        <source>Connection error with %1!
Please check that the scanner is powered and connected properly
and that it has been configured correctly with CorvelConfig.exe.</source>
        <translation>%1 との接続エラー!
スキャナーの電源が入っていて正しく接続されていること、
および CorvelConfig.exe で正しく設定されていることを確認してください。</translation>
    </message>
    <message>
        <source>Communication problem with %1!</source>
        <translation>%1 との通信に問題があります!</translation>
    </message>
    <message>
        <source>Corvel dead pixel write error!</source>
        <translation>Corvel の欠陥画素の書き込みエラー!</translation>
    </message>
</context>
<context>
    <name>HarlenEcu</name>
    <message>
        <source>Critical scanner connection error!</source>
        <translation>スキャナーの重大な接続エラー!</translation>
    </message>
    <message>
        <source>Connection error with %1!
Please check that the scanner is powered and connected properly
and that it has been configured correctly with HarlenP3Config.exe.</source>
        <translation>%1 との接続エラー!
スキャナーの電源が入っていて正しく接続されていること、
および HarlenP3Config.exe で正しく設定されていることを確認してください。</translation>
    </message>
    <message>
        <source>The selected calibration file was created the same day as the calibration recorded in the memory of the scanner!
Would you like to use the calibration file instead of the recorded calibration?</source>
        <translation>選択したキャリブレーションファイルは、スキャナーのメモリーに記録されたキャリブレーションと同じ日に作成されています!
記録されたキャリブレーションの代わりにキャリブレーションファイルを使用しますか?</translation>
    </message>
    <message>
        <source>Warning: the selected calibration file is older than the calibration recorded in the memory of the scanner!
Would you like to use the calibration file anyway?</source>
        <translation>警告: 選択したキャリブレーションファイルは、スキャナーのメモリーに記録されたキャリブレーションより古いものです!
それでもキャリブレーションファイルを使用しますか?</translation>
    </message>
    <message>
        <source>Warning: The selected calibration file seems to be for another scanner.
Would you like to use it instead of the calibration recorded in the memory of the scanner?</source>
        <translation>警告: 選択したキャリブレーションファイルは別のスキャナーのもののようです。
スキャナーのメモリーに記録されたキャリブレーションの代わりにこのファイルを使用しますか?</translation>
    </message>
    <message>
        <source>Warning: The selected calibration file seems to be for another scanner.
The calibration recorded in the memory of the scanner will be used, instead.</source>
        <translation>警告: 選択したキャリブレーションファイルは別のスキャナーのもののようです。
代わりにスキャナーのメモリーに記録されたキャリブレーションを使用します。</translation>
    </message>
    <message>
        <source>Harlen calibration data error!</source>
        <translation>Harlen のキャリブレーションデータのエラー!</translation>
    </message>
    <message>
        <source>PellixIII calibration data error!</source>
        <translation>PellixIII のキャリブレーションデータのエラー!</translation>
    </message>
    <message>
        <source>Scanner calibration data error!</source>
        <translation>スキャナーのキャリブレーションデータのエラー!</translation>
    </message>
    <message>
        <source>Harlen/PellixIII dead pixel activation error!</source>
        <translation>Harlen/PellixIII の欠陥画素の有効化エラー!</translation>
    </message>
</context>
<context>
    <name>NetConfig</name>
    <message>
        <source>Warning! Another network interface (&quot;%s&quot;) was configured with a similar IP address (%s).
The other interface will be reset to default to avoid conflicts.</source>
        <translation>警告: 別のネットワーク インターフェイス (「%s」) に類似の IP アドレス (%s) が設定されています。
競合を避けるため、そのインターフェイスは既定値に戻されます。</translation>
    </message>
    <message>
        <source>The program is going to modify your network adapter settings.
Do you want to proceed?</source>
        <translation>このプログラムはネットワーク アダプターの設定を変更します。
続行しますか?</translation>
    </message>
    <message>
        <source>ERROR: Could not open Registry Key!
Please run the program as Administrator.</source>
        <translation>エラー: レジストリ キーを開けませんでした。
管理者としてプログラムを実行してください。</translation>
    </message>
    <message>
        <source>ERROR: Could not write the backup REG file!</source>
        <translation>エラー: バックアップ REG ファイルを書き込めませんでした。</translation>
    </message>
    <message>
        <source>SETTINGS APPLIED SUCCESSFULLY.</source>
        <translation>設定は正常に適用されました。</translation>
    </message>
    <message>
        <source>

Please restart your computer to ensure that all parameters are taken into account.</source>
        <translation>

すべてのパラメーターを反映させるため、コンピューターを再起動してください。</translation>
    </message>
    <message>
        <source>

If you need to restore the previous settings, double-click
on the backup file that has just been written then reboot.</source>
        <translation>

以前の設定に戻す必要がある場合は、書き込まれたバックアップ ファイルを
ダブルクリックしてから再起動してください。</translation>
    </message>
    <message>
        <source>ERROR: Automatic setup FAILED!
Please run the program as Administrator and retry
or apply the modifications manually.</source>
        <translation>エラー: 自動設定に失敗しました。
管理者としてプログラムを実行して再試行するか、
変更を手動で適用してください。</translation>
    </message>
    <message>
        <source>Please select, in the list of %d detected interfaces, the one that will communicate with the Harlen or PellixIII.</source>
        <translation>検出された %d 個のインターフェイスから、Harlen または PellixIII と通信するものを選択してください。</translation>
    </message>
    <message>
        <source>

If you still encounter communication problems with the Harlen or PellixIII, please check the following:
- Update the Ethernet adapter driver (latest driver available on the manufacturer&apos;s website) then rerun HarlenP3Config;
- Disable all firewalls (your antivirus might include one) or add exceptions for Meshara.exe and QuendaServer.exe.</source>
        <translation>

それでも Harlen または PellixIII との通信に問題がある場合は、次の点を確認してください:
- Ethernet アダプターのドライバーを更新し (製造元の Web サイトにある最新のドライバー)、HarlenP3Config を再実行してください。
- すべてのファイアウォールを無効にするか (ウイルス対策ソフトに含まれている場合があります)、Meshara.exe と QuendaServer.exe の例外を追加してください。</translation>
    </message>
    <message>
        <source>Please select in the list of %d detected interfaces the one that will communicate with the Corvel.</source>
        <translation>検出された %d 個のインターフェイスから、Corvel と通信するものを選択してください。</translation>
    </message>
    <message>
        <source>

If you still encounter communication problems with the Corvel, please check the following:
- Update the Ethernet adapter driver (latest driver available on the manufacturer&apos;s website) then rerun CorvelConfig;
- Disable all firewalls (your antivirus might include one) or add exceptions for Meshara.exe and QuendaServer.exe.</source>
        <translation>

それでも Corvel との通信に問題がある場合は、次の点を確認してください:
- Ethernet アダプターのドライバーを更新し (製造元の Web サイトにある最新のドライバー)、CorvelConfig を再実行してください。
- すべてのファイアウォールを無効にするか (ウイルス対策ソフトに含まれている場合があります)、Meshara.exe と QuendaServer.exe の例外を追加してください。</translation>
    </message>
    <message>
        <source>No network interface found!</source>
        <translation>ネットワーク インターフェイスが見つかりません。</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The Ethernet interface is not configured correctly to communicate with a Harlen or PellixIII!<byte value="xd"/>
Please apply the recommended settings or select another Ethernet interface.</source>
        <translation><byte value="xd"/>
Ethernet インターフェイスは Harlen または PellixIII と通信できるように正しく設定されていません。<byte value="xd"/>
推奨設定を適用するか、別の Ethernet インターフェイスを選択してください。</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The Ethernet interface is not configured correctly to communicate with the Corvel!<byte value="xd"/>
Please apply the recommended settings or select another Ethernet interface.</source>
        <translation><byte value="xd"/>
Ethernet インターフェイスは Corvel と通信できるように正しく設定されていません。<byte value="xd"/>
推奨設定を適用するか、別の Ethernet インターフェイスを選択してください。</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The Ethernet interface is configured correctly.</source>
        <translation><byte value="xd"/>
Ethernet インターフェイスは正しく設定されています。</translation>
    </message>
    <message>
        <source>Identifier (Expected value): Current value<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>識別子 (期待値): 現在の値<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Device driver (*): %s<byte value="xd"/>
</source>
        <translation>デバイスドライバー (*): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Connection name (*): %s<byte value="xd"/>
</source>
        <translation>接続名 (*): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>IP address (%s.*): %s<byte value="xd"/>
</source>
        <translation>IP アドレス (%s.*): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>SubNet Mask (255.255.255.0): %s<byte value="xd"/>
</source>
        <translation>サブネットマスク (255.255.255.0): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Windows Firewall for Public Network (Disabled): %s<byte value="xd"/>
</source>
        <translation>パブリックネットワークの Windows ファイアウォール (無効): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>有効</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>無効</translation>
    </message>
    <message>
        <source>ERROR: Could not open Registry Key!<byte value="xd"/>
</source>
        <translation>エラー: レジストリキーを開けませんでした!<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Speed/Duplex (0 &lt;=&gt; Auto): %s<byte value="xd"/>
</source>
        <translation>速度/デュプレックス (0 &lt;=&gt; Auto): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Speed/Duplex (2 &lt;=&gt; 10Mbps/FullDuplex): %s<byte value="xd"/>
</source>
        <translation>速度/デュプレックス (2 &lt;=&gt; 10Mbps/FullDuplex): %s<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>PellixEcu</name>
    <message>
        <source>File received: %1</source>
        <translation>受信したファイル: %1</translation>
    </message>
    <message>
        <source>ECU.LOG: write error, the connection log is off</source>
        <translation>ECU.LOG: 書き込みエラー。接続ログは停止しました</translation>
    </message>
    <message>
        <source>Connection error code -1 (SOCKET_ERROR or INVALID_SOCKET)</source>
        <translation>接続エラー コード -1 (SOCKET_ERROR または INVALID_SOCKET)</translation>
    </message>
    <message>
        <source>Error: Connecting to %1.</source>
        <translation>エラー: %1 への接続に失敗しました。</translation>
    </message>
    <message>
        <source>Cannot connect to %1 on port %2</source>
        <translation>%1 のポート %2 に接続できません</translation>
    </message>
</context>
<context>
    <name>QDQuendaArm</name>
    <message>
        <source>Measurements are currently set to be in the Tracker&apos;s coordinate system.
Would you like to continue measuring in that coordinate system?
If you press &quot;No&quot;, measurements will switch to the coordinate system of the arm.</source>
        <translation>現在、測定はトラッカーの座標系で行うように設定されています。
この座標系で測定を続けますか?
「いいえ」を押すと、測定はアームの座標系に切り替わります。</translation>
    </message>
    <message>
        <source>The arm driver applies the tracker transform of &quot;TrackerInfo.txt&quot; itself: the measurements are in the tracker&apos;s coordinate system, not the arm&apos;s.</source>
        <translation>アーム ドライバーが「TrackerInfo.txt」のトラッカー変換を自ら適用します。測定値はアームではなくトラッカーの座標系になります。</translation>
    </message>
    <message>
        <source>Unable to connect to the arm.</source>
        <translation>アームに接続できません。</translation>
    </message>
    <message>
        <source>Unable to read arm parameters.
Please check the TAB calibration file.</source>
        <translation>アームのパラメーターを読み取れません。
TAB キャリブレーションファイルを確認してください。</translation>
    </message>
    <message>
        <source>Error: The selected TAB file does not match the detected arm model!</source>
        <translation>エラー: 選択した TAB ファイルは検出されたアームのモデルと一致しません。</translation>
    </message>
    <message>
        <source>Warning: wrong S/N! The selected TAB file is for another arm.</source>
        <translation>警告: シリアル番号が違います。選択した TAB ファイルは別のアームのものです。</translation>
    </message>
    <message>
        <source>Your QuendaArm driver is too old. Please update it.</source>
        <translation>QuendaArm ドライバーが古すぎます。更新してください。</translation>
    </message>
    <message>
        <source>Unable to load library &quot;%1&quot;.
Please check that a recent QuendaArm driver is installed.
Version 4.4.6.4 or higher is highly recommended.
Or edit &quot;%2&quot;.
</source>
        <translation>ライブラリ「%1」を読み込めません。
新しい QuendaArm ドライバーがインストールされているか確認してください。
バージョン 4.4.6.4 以降を強くお勧めします。
または「%2」を編集してください。
</translation>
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
</context>
<context>
    <name>QuendaServer</name>
    <message>
        <source>Failed to load libQuendaCore.so: %1</source>
        <translation>libQuendaCore.so を読み込めませんでした: %1</translation>
    </message>
    <message>
        <source>Socket error!</source>
        <translation>ソケット エラー</translation>
    </message>
    <message>
        <source>Failed to create listen socket (port %u): Error %d.
Please check the following:
- In the Task Manager, terminate all instances of QuendaServer.exe
  (aka &quot;Quenda Toolkit Server&quot;) then restart the application.
- If the problem persists, add an exception for QuendaServer.exe
  in your firewall (Windows Firewall or any antivirus).
- If none of the above solutions work, open a command line
  prompt and run command &quot;netstat -a -n -b -p TCP&quot;
  Check that no Local Address ends with &quot;:%u&quot;.
  If Port %u is already used by another process, either
  terminate it or edit QuendaServer.ini and set an unused port.</source>
        <translation>待ち受けソケットを作成できませんでした (ポート %u): エラー %d。
次の点を確認してください:
- タスク マネージャーで QuendaServer.exe のインスタンスをすべて終了し
  (別名「Quenda Toolkit Server」)、アプリケーションを再起動してください。
- 問題が解決しない場合は、ファイアウォール (Windows ファイアウォールまたはウイルス対策ソフト) に
  QuendaServer.exe の例外を追加してください。
- いずれの方法でも解決しない場合は、コマンド
  プロンプトを開いて「netstat -a -n -b -p TCP」を実行し、
  ローカル アドレスが「:%u」で終わるものがないか確認してください。
  ポート %u が別のプロセスで使用されている場合は、
  そのプロセスを終了するか、QuendaServer.ini で未使用のポートを設定してください。</translation>
    </message>
    <message>
        <source>Failed to listen: unknown address </source>
        <translation>待ち受けに失敗しました: 不明なアドレス </translation>
    </message>
</context>
<context>
    <name>ScannerWindows</name>
    <message>
        <source>FPGA Version:</source>
        <translation>FPGA バージョン:</translation>
    </message>
    <message>
        <source>Firmware Version:</source>
        <translation>ファームウェア バージョン:</translation>
    </message>
</context>
<context>
    <name>Trackmate</name>
    <message>
        <source>Connecting...</source>
        <translation>接続中...</translation>
    </message>
    <message>
        <source>The tracker&apos;s library could not be loaded!</source>
        <translation>トラッカーのライブラリを読み込めませんでした。</translation>
    </message>
    <message>
        <source>Connect Tracker</source>
        <translation>トラッカーに接続</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>切断中...</translation>
    </message>
    <message>
        <source>Disconnect Tracker</source>
        <translation>トラッカーを切断</translation>
    </message>
    <message>
        <source>Measurement Failed - error code = %d</source>
        <translation>測定に失敗しました - エラー コード = %d</translation>
    </message>
    <message>
        <source>SMR collection complete. Please close the Camera window.

Remark: You will be asked whether you want to save some settings.
The answer does not matter.</source>
        <translation>SMR の収集が完了しました。Camera ウィンドウを閉じてください。

注: 一部の設定を保存するかどうか尋ねられます。
どちらを答えても構いません。</translation>
    </message>
    <message>
        <source>Warning: %d SMRs have been detected while only %d were expected!
Would you like to increase the number of SMRs?
(Otherwise, please remove the unwanted SMR then retry)</source>
        <translation>警告: %d 個の SMR が検出されましたが、想定は %d 個だけです。
SMR の数を増やしますか?
(増やさない場合は、不要な SMR を取り除いてから再試行してください)</translation>
    </message>
    <message>
        <source>Error: %d SMRs have been detected for an expected maximum of %d!
Please remove the unwanted SMRs then retry.</source>
        <translation>エラー: %d 個の SMR が検出されました (想定の最大数は %d 個)。
不要な SMR を取り除いてから再試行してください。</translation>
    </message>
    <message>
        <source>Error: Only %d out of %d SMRs have been detected!
Please check that all SMRs are oriented towards the tracker and retry.</source>
        <translation>エラー: 検出された SMR は %d 個だけです (全 %d 個)。
すべての SMR がトラッカーの方を向いているか確認してから再試行してください。</translation>
    </message>
    <message>
        <source>Measurement failed, make sure that the SMR is well oriented.</source>
        <translation>測定に失敗しました。SMR の向きを確認してください。</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>説明</translation>
    </message>
    <message>
        <source>Instructions</source>
        <translation>手順</translation>
    </message>
    <message>
        <source>Connect Arm</source>
        <translation>アームに接続</translation>
    </message>
    <message>
        <source>Probes</source>
        <translation>プローブ</translation>
    </message>
    <message>
        <source>Arm Properties</source>
        <translation>アームのプロパティ</translation>
    </message>
    <message>
        <source>Clear current SMR</source>
        <translation>現在の SMR をクリア</translation>
    </message>
    <message>
        <source>Clear all SMRs</source>
        <translation>すべての SMR をクリア</translation>
    </message>
    <message>
        <source>Diameter:</source>
        <translation>直径:</translation>
    </message>
    <message>
        <source>Std. dev.:</source>
        <translation>標準偏差:</translation>
    </message>
    <message>
        <source>Probe each of the four SMRs, in any order, with at least four points using the main arm button.
Switch to the next SMR with the auxiliary arm button.
When the measured diameter is wrong or the standard deviation too high, switch back to that SMR, clear it and measure it again.
When all four SMRs are probed, continue on the &quot;API-Tracker&quot; or &quot;Transform&quot; page.</source>
        <translation>アームのメイン ボタンを使い、四つの SMR をそれぞれ任意の順序で四点以上プローブします。
アームの補助ボタンで次の SMR に切り替えます。
測定した直径が正しくない、または標準偏差が大きすぎる場合は、その SMR に戻ってクリアし、測定し直してください。
四つの SMR をすべてプローブしたら、「API-Tracker」または「Transform」ページに進みます。</translation>
    </message>
    <message>
        <source>Open Camera</source>
        <translation>カメラを開く</translation>
    </message>
    <message>
        <source>Measure next SMR</source>
        <translation>次の SMR を測定</translation>
    </message>
    <message>
        <source>Clear all</source>
        <translation>すべてクリア</translation>
    </message>
    <message>
        <source>1. Choose the model, with an SMR in the tracker&apos;s home, and press &quot;Connect Tracker&quot;.</source>
        <translation>1. トラッカーのホームに SMR を置いた状態でモデルを選び、「トラッカーに接続」を押します。</translation>
    </message>
    <message>
        <source>2. Wait for the tracker to aim at its home, press &quot;Open Camera&quot;, then &quot;Start Video&quot;.</source>
        <translation>2. トラッカーがホームを向くまで待ち、「カメラを開く」を押してから「Start Video」を押します。</translation>
    </message>
    <message>
        <source>3. Set the &quot;Jog Step&quot;.</source>
        <translation>3. 「Jog Step」を設定します。</translation>
    </message>
    <message>
        <source>4. Jog the camera until all SMRs are visible.</source>
        <translation>4. すべての SMR が見えるまでカメラを動かします。</translation>
    </message>
    <message>
        <source>5. Check &quot;Enable IVision&quot;, then &quot;Multiple SMR&quot;, and press &quot;Start&quot;.</source>
        <translation>5. 「Enable IVision」、続いて「Multiple SMR」にチェックを入れ、「Start」を押します。</translation>
    </message>
    <message>
        <source>6. Wait for the collection to end and close the Camera window.</source>
        <translation>6. 収集が終わるまで待ち、Camera ウィンドウを閉じます。</translation>
    </message>
    <message>
        <source>7. Press &quot;Disconnect Tracker&quot; and switch to the &quot;Transform&quot; page.</source>
        <translation>7. 「トラッカーを切断」を押し、「Transform」ページに切り替えます。</translation>
    </message>
    <message>
        <source>If something went wrong, press &quot;Disconnect Tracker&quot; and start again.</source>
        <translation>問題が起きた場合は「トラッカーを切断」を押して、最初からやり直してください。</translation>
    </message>
    <message>
        <source>2. Wait for the tracker to aim at its home, then choose the number of SMRs.</source>
        <translation>2. トラッカーがホームを向くまで待ってから、SMR の数を選びます。</translation>
    </message>
    <message>
        <source>3. Make the tracker follow an SMR and put it on the arm&apos;s SMR support.</source>
        <translation>3. トラッカーに SMR を追尾させ、アームの SMR ホルダーに置きます。</translation>
    </message>
    <message>
        <source>4. Press &quot;Measure next SMR&quot; and wait for the tracker&apos;s green light to stop flashing.</source>
        <translation>4. 「次の SMR を測定」を押し、トラッカーの緑色のランプの点滅が止まるまで待ちます。</translation>
    </message>
    <message>
        <source>5. Repeat until all fields are filled.</source>
        <translation>5. すべての欄が埋まるまで繰り返します。</translation>
    </message>
    <message>
        <source>6. Press &quot;Disconnect Tracker&quot;.</source>
        <translation>6. 「トラッカーを切断」を押します。</translation>
    </message>
    <message>
        <source>7. Switch to the &quot;Transform&quot; page.</source>
        <translation>7. 「Transform」ページに切り替えます。</translation>
    </message>
    <message>
        <source>Probed SMR locations in coordinate system of the ARM</source>
        <translation>アーム座標系でプローブした SMR の位置</translation>
    </message>
    <message>
        <source>Detected SMR locations in the coordinate system of the TRACKER</source>
        <translation>トラッカー座標系で検出した SMR の位置</translation>
    </message>
    <message>
        <source>Computed transform from Arm to Tracker coordinate system</source>
        <translation>アーム座標系からトラッカー座標系への計算済み変換</translation>
    </message>
    <message>
        <source>Activation</source>
        <translation>有効化</translation>
    </message>
    <message>
        <source>Enable
Transform</source>
        <translation>変換を
有効にする</translation>
    </message>
    <message>
        <source>Save / Apply</source>
        <translation>保存 / 適用</translation>
    </message>
    <message>
        <source>Enabling the computed transform, will perform all subsequent measurements with a Quenda arm (in Meshara or a Quenda plug-in) in the coordinate system of the tracker instead of the arm.</source>
        <translation>計算した変換を有効にすると、以後の Quenda アーム (Meshara または Quenda プラグイン) による測定はすべて、アームではなくトラッカーの座標系で行われます。</translation>
    </message>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Failed to connect Quenda Arm: the arm plug-in QDQuendaArm could not be loaded (missing, or without the functions the page needs).</source>
        <translation>Quenda アームに接続できませんでした: アーム プラグイン QDQuendaArm を読み込めません (存在しないか、このページに必要な関数がありません)。</translation>
    </message>
    <message>
        <source>Failed to initialize Quenda Arm</source>
        <translation>Quenda アームを初期化できませんでした</translation>
    </message>
    <message>
        <source>Disconnect Arm</source>
        <translation>アームを切断</translation>
    </message>
    <message>
        <source>[SMR A%d] Probed points: %u</source>
        <translation>[SMR A%d] プローブ点数: %u</translation>
    </message>
    <message>
        <source>[SMR A%d] Probed points: 0</source>
        <translation>[SMR A%d] プローブ点数: 0</translation>
    </message>
    <message>
        <source>This tool requires a Quenda arm and an API tracker.

It computes the transform from the coordinate system of the arm to the coordinate system of the tracker, from three or four SMRs fixed to the base of the arm and measured with both instruments.</source>
        <translation>このツールには Quenda アームと API トラッカーが必要です。

アームのベースに固定し両方の機器で測定した 三つまたは四つの SMR から、アーム座標系からトラッカー座標系への変換を計算します。</translation>
    </message>
    <message>
        <source>Step 1: probe the three or four SMRs with the arm on the &quot;QuendaArm&quot; page.

Step 2: detect the same SMRs with the tracker on the &quot;API-Tracker&quot; page (to be redone every time the arm is moved).

Step 3: compute and apply the transform on the &quot;Transform&quot; page.</source>
        <translation>手順 1: 「QuendaArm」ページで、三つまたは四つの SMR をアームでプローブします。

手順 2: 「API-Tracker」ページで、同じ SMR をトラッカーで検出します (アームを動かすたびにやり直します)。

手順 3: 「Transform」ページで変換を計算して適用します。</translation>
    </message>
    <message>
        <source>Modifications have not been saved.

Would you like to save them?</source>
        <translation>変更が保存されていません。

保存しますか?</translation>
    </message>
    <message>
        <source>Failed to save data! Quit without saving?</source>
        <translation>データを保存できませんでした。保存せずに終了しますか?</translation>
    </message>
    <message>
        <source>Failed to connect Quenda Arm (the arm plug-in answered %1): check that the arm is switched on and connected, and its port and calibration in the arm&apos;s properties.</source>
        <translation>Quenda アームに接続できませんでした (アーム プラグインの応答: %1)。アームの電源と接続、およびアームのプロパティのポートとキャリブレーションを確認してください。</translation>
    </message>
    <message>
        <source>Failed to save data to &quot;%1&quot;!</source>
        <translation>「%1」にデータを保存できませんでした。</translation>
    </message>
    <message>
        <source>Modifications have not been saved but the transform could not be computed from the current data.

The returned error is: &quot;%1&quot;

Would you like to save them anyway?</source>
        <translation>変更が保存されていませんが、現在のデータから変換を計算できませんでした。

返されたエラー: 「%1」

それでも保存しますか?</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
</TS>
